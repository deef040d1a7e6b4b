/*
 * Percent-encodes the id onto the fixed prefix and returns the parsed address's text, so only ids
 * that yield a parseable address produce a link.
 */
#include "widgets/RecipeLink.h"

#include "platform/ui/HtmlText.h"
#include "platform/url/Url.h"

namespace ombri {

std::optional<std::string> recipeLink(const WidgetRecipe& recipe) {
  if (recipe.id.empty()) return std::nullopt;
  std::optional<platform::url::Url> link =
      platform::url::Url::parse(kRecipeLinkPrefix + platform::ui::percentEncode(recipe.id));
  if (!link) return std::nullopt;
  return link->absoluteString();
}

}  // namespace ombri
