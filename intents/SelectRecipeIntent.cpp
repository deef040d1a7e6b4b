/*
 * Reads and writes the intent's single RecipeExt parameter through INIntent's named-parameter
 * storage, and rebuilds an intent from its archive.
 */
#include "intents/SelectRecipeIntent.h"

#include <array>
#include <utility>

namespace ombri {

platform::Expected<SelectRecipeIntent, platform::intents::IntentsError>
SelectRecipeIntent::fromArchive(const nlohmann::json& archive) {
  // The only parameter name handed to decodeParameters.
  static constexpr std::array<std::string_view, 1> kParameters{kRecipeExtParameter};
  SelectRecipeIntent intent;
  if (auto decoded = intent.decodeParameters(archive, kParameters); !decoded) {
    return platform::Unexpected(decoded.error());
  }
  return intent;
}

std::optional<RecipeExt> SelectRecipeIntent::recipeExt() const {
  auto value = parameterValue(kRecipeExtParameter);
  if (!value) return std::nullopt;
  // The stored value is an INObject; its three fields are copied into a RecipeExt.
  return RecipeExt(value->identifier(), value->displayString(), value->pronunciationHint());
}

void SelectRecipeIntent::setRecipeExt(std::optional<RecipeExt> recipeExt) {
  std::optional<platform::intents::INObject> value;
  // An empty optional is passed on as an empty value to setParameterValue.
  if (recipeExt) value = std::move(*recipeExt);
  setParameterValue(kRecipeExtParameter, std::move(value));
}

}  // namespace ombri
