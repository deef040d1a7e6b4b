// The extensions' recipe pool: every recipe known from shared storage, read again on each call
// and never cached. Creates no catalogue store. Safe from any thread.
//
//   for (const Recipe& recipe : loadAllRecipes()) offer(recipe);
#pragma once

#include <vector>

#include "core/Recipe.h"

namespace ombri {

// The stored catalogue's recipes in workbook order, then the stored custom recipes converted
// with asRecipe in stored order. Missing or unreadable storage gives an empty part, with the
// stores' own log lines.
std::vector<Recipe> loadAllRecipes();

}  // namespace ombri
