/*
 * Expands the given catalogue positions into one pair per photograph URL, in position order, and
 * skips recipes that have no photographs. All pairs of one recipe share a single heap copy of that
 * recipe.
 */
#include "app/RecipePhotoPair.h"

#include <utility>

namespace ombri {

std::vector<RecipePhotoPair> recipePhotoPairs(std::span<const Recipe> catalogue,
                                              std::span<const std::size_t> positions) {
  std::vector<RecipePhotoPair> pairs;
  pairs.reserve(positions.size());
  for (std::size_t position : positions) {
    const Recipe& recipe = catalogue[position];
    std::vector<platform::url::Url> urls = recipe.photographURLs();
    if (urls.empty()) continue;
    auto shared = std::make_shared<const Recipe>(recipe);
    for (auto& url : urls) pairs.push_back({std::move(url), shared});
  }
  return pairs;
}

}  // namespace ombri
