#include "app/gallery/RecipePhotoPair.h"

#include <utility>

namespace ombri {

std::vector<RecipePhotoPair> recipePhotoPairs(std::shared_ptr<const std::vector<Recipe>> catalogue,
                                              std::span<const std::size_t> positions) {
  std::vector<RecipePhotoPair> pairs;
  pairs.reserve(positions.size());
  for (std::size_t position : positions) {
    const Recipe& recipe = catalogue->at(position);
    for (auto& url : recipe.photographURLs()) {
      // Shares the catalogue's ownership and points at the recipe inside it.
      pairs.push_back({std::move(url), std::shared_ptr<const Recipe>(catalogue, &recipe)});
    }
  }
  return pairs;
}

}  // namespace ombri
