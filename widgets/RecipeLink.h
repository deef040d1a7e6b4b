// The deep link a tap on a recipe widget opens: "ombrirecipes://recipe/" and the recipe's id as
// one percent-encoded path segment (the app decodes it), so ids with spaces, "#", "?" or "/"
// still reach their recipe.
#pragma once

#include <optional>
#include <string>

#include "widgets/WidgetRecipe.h"

namespace ombri {

inline constexpr const char* kRecipeLinkPrefix = "ombrirecipes://recipe/";

// The link, or nothing for an empty id or one that still forms no address.
std::optional<std::string> recipeLink(const WidgetRecipe& recipe);

}  // namespace ombri
