// The options the widget editor offers for RecipeExt: every recipe of the pool, sorted by name
// code point by code point (canonically equivalent names equal, stable, so equal names keep pool
// order), each named alone or, when two or more recipes share its name, with its camera list.
//
//   auto options = recipeExtOptions(loadAllRecipes());
//   // one section, no title: "Kodachrome 64 (GR, GR II)", "Kodachrome 64 (GR III, GR IIIx)", ...
#pragma once

#include <vector>

#include "core/Recipe.h"
#include "intents/RecipeExt.h"
#include "platform/intents/INObjectCollection.h"

namespace ombri {

// One section without a title holding one RecipeExt per recipe: identifier the "Recipe ID"
// (empty text when absent), no pronunciation hint. An empty pool gives one empty section.
platform::intents::INObjectCollection<RecipeExt> recipeExtOptions(const std::vector<Recipe>& pool);

}  // namespace ombri
