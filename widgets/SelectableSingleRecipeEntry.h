// The selected-recipe widget's entry: the chosen recipe, or none when nothing is chosen or the
// choice was not found, and the widget's size in points (zero where no context gave one).
#pragma once

#include <chrono>
#include <optional>

#include "platform/widgetkit/DisplaySize.h"
#include "widgets/WidgetRecipe.h"

namespace ombri {

struct SelectableSingleRecipeEntry {
  std::chrono::system_clock::time_point date;
  std::optional<WidgetRecipe> recipe;
  platform::widgetkit::DisplaySize displaySize;
};

}  // namespace ombri
