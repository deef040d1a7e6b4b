// The selected-recipe widget's face: the chosen recipe's cover, or the instruction to choose one.
#pragma once

#include "platform/ui/View.h"
#include "platform/widgetkit/RenderEnvironment.h"
#include "widgets/SelectableSingleRecipeEntry.h"

namespace ombri {

struct SelectableSingleRecipeCoverView {
  SelectableSingleRecipeEntry entry;
  // Handed on to the recipe's cover, which reads it from the environment.
  platform::widgetkit::WidgetRenderingMode renderingMode =
      platform::widgetkit::WidgetRenderingMode::fullColor;

  platform::ui::View body() const;
};

}  // namespace ombri
