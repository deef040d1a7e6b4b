// The recipe-of-the-day widget's entry: from `date` on it shows `recipe`.
#pragma once

#include <chrono>

#include "widgets/WidgetRecipe.h"

namespace ombri {

struct SingleRecipeEntry {
  std::chrono::system_clock::time_point date;
  WidgetRecipe recipe;
};

}  // namespace ombri
