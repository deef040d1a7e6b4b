// The list's name direction, chosen in the root screen's "Sort" picker and kept in the app's
// own preferences under "RecipeSort": "name" (A to Z, the default) or "nameReverse".
//
//   std::string sort = loadRecipeSort();
//   listing.filteredRecipes(recipes, isReversedRecipeSort(sort));
#pragma once

#include <string>
#include <string_view>

namespace ombri {

inline constexpr std::string_view kRecipeSortKey = "RecipeSort";
inline constexpr std::string_view kRecipeSortByName = "name";
inline constexpr std::string_view kRecipeSortByNameReverse = "nameReverse";

// The stored choice; "name" when none is stored or the stored value is not text.
std::string loadRecipeSort();
// Stores the choice; a failure is logged and changes nothing else.
void saveRecipeSort(const std::string& sort);
// True exactly for "nameReverse": any other text sorts A to Z.
bool isReversedRecipeSort(std::string_view sort);

}  // namespace ombri
