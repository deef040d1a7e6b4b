// The keys under which the stores keep their data in the preferences: the catalogue in the
// shared container's store, the filter, favourites, colour groups and notes in the app's own.
// The backup reads and the restore writes the personal ones by these same names.
#pragma once

#include <string>
#include <string_view>

namespace ombri::preference_keys {

inline constexpr std::string_view catalogue = "RecipesExcel";
inline constexpr std::string_view filter = "RecipeFilter";
inline constexpr std::string_view favorites = "RecipesFavorites";
inline constexpr std::string_view favoriteColors = "RecipeFavoritesGroups";
// A note's key is this followed directly by the recipe id.
inline constexpr std::string_view notePrefix = "RecipeNote";

inline std::string noteKey(std::string_view recipeId) {
  return std::string(notePrefix) + std::string(recipeId);
}

// Every key containing the prefix counts as a note, wherever the prefix stands in it.
inline bool isNoteKey(std::string_view key) { return key.find(notePrefix) != key.npos; }

}  // namespace ombri::preference_keys
