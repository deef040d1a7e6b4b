// The keys of the app's own preferences under which the catalogue store keeps favourites,
// colour groups and notes: the backup reads the notes and the restore writes all three.
#pragma once

#include <string_view>

namespace ombri::personal_data_keys {

inline constexpr std::string_view favorites = "RecipesFavorites";
inline constexpr std::string_view favoriteColors = "RecipeFavoritesGroups";
// A note's key is this followed directly by the recipe id.
inline constexpr std::string_view notePrefix = "RecipeNote";

inline bool isNoteKey(std::string_view key) { return key.find(notePrefix) != key.npos; }

}  // namespace ombri::personal_data_keys
