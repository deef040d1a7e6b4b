// The tick of a choice row: a filled check mark in a circle when chosen, an empty circle when
// not.
#pragma once

#include <string>

#include "platform/ui/View.h"

namespace ombri {

struct SelectionIcon {
  bool isSelected = false;

  // "checkmark.circle.fill" or "circle".
  std::string symbolName() const;
  platform::ui::View body() const;
};

}  // namespace ombri
