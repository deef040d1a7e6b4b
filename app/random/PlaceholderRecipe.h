// The recipe built into the app that the random recipe screen shows before anything is picked,
// and when nothing can be picked. Its picture and article are bundled with the program
// (BundledPlaceholder.h), so an offline machine shows them too.
//
//   if (recipe.id() == placeholderRecipe().id()) startPick();
#pragma once

#include <string_view>

#include "core/Recipe.h"

namespace ombri {

// The addresses of the placeholder's picture and article; nothing is fetched from them, the
// program serves its own copies under these keys.
inline constexpr std::string_view kPlaceholderPictureURL =
    "https://bundled.ombri-recipes.invalid/pictures/kodachrome-64.png";
inline constexpr std::string_view kPlaceholderArticleURL =
    "https://bundled.ombri-recipes.invalid/articles/kodachrome-64.html";

// Seven cells: "Recipe ID" A01, "Recipe" Kodachrome 64, its date, two cameras, the picture as
// feature picture and only photograph, and the article as website. Not a custom recipe.
const Recipe& placeholderRecipe();

}  // namespace ombri
