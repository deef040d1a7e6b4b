// One cell of the photo gallery: one photograph of a catalogue recipe, with the recipe it
// belongs to. Cells point into a shared catalogue, so a catalogue of 10,000 recipes with three
// photographs each makes 30,000 cells without copying a recipe.
//
//   auto cells = recipePhotoPairs(catalogue, passing);  // those recipes, then their photographs
//   std::shuffle(cells.begin(), cells.end(), random);
//   cells.front().id();                               // the photograph's address
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Recipe.h"
#include "platform/url/Url.h"

namespace ombri {

struct RecipePhotoPair {
  platform::url::Url url;
  std::shared_ptr<const Recipe> recipe;

  // The photograph's absolute address: what a sheet opened for the cell is known by.
  std::string id() const { return url.absoluteString(); }
};

// One pair per address of the photographURLs of each recipe at `positions` in `catalogue`,
// recipe after recipe, in order; a recipe without photographs adds none. The pairs share the
// catalogue (it lives as long as any of them) instead of copying its recipes.
std::vector<RecipePhotoPair> recipePhotoPairs(std::shared_ptr<const std::vector<Recipe>> catalogue,
                                              std::span<const std::size_t> positions);

}  // namespace ombri
