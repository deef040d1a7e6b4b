// The names inside a backup archive, shared by the writer and the reader so they cannot drift.
#pragma once

#include <string_view>

namespace ombri::backup_entries {

inline constexpr std::string_view favorites = "RecipesFavorites.json";
inline constexpr std::string_view favoriteColors = "RecipeFavoritesGroups.json";
inline constexpr std::string_view notes = "RecipeNotes.json";
inline constexpr std::string_view customRecipes = "CustomRecipes.json";
inline constexpr std::string_view images = "images";

}  // namespace ombri::backup_entries
