// What the providers read from outside, so tests can supply it: the current time, the recipe
// pool and the picture step. The defaults are the clock, loadAllRecipes and makeWidgetRecipe.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/Recipe.h"
#include "widgets/WidgetRecipe.h"

namespace ombri {

struct ProviderEnvironment {
  std::function<std::chrono::system_clock::time_point()> now;
  std::function<std::vector<Recipe>()> loadPool;
  std::function<std::optional<WidgetRecipe>(const Recipe&)> makeRecipe;

  // The clock, the shared-storage pool and the real picture step.
  static ProviderEnvironment live();
};

}  // namespace ombri
