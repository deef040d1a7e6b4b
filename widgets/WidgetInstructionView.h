// What the selected-recipe widget shows before a recipe is chosen: a tap symbol above "Tap and
// hold to select recipe", at the bottom left.
#pragma once

#include "platform/ui/View.h"

namespace ombri {

struct WidgetInstructionView {
  platform::ui::View body() const;
};

}  // namespace ombri
