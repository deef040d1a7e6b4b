// The recipe a selected-recipe widget shows, as its configuration intent holds it: the recipe's
// "Recipe ID" as identifier and the text the user picked it by as display string.
//
//   RecipeExt recipe("42", "Kodachrome 64 (GR III, GR IIIx)");
//   auto back = RecipeExt::fromArchive(recipe.archive());
//   if (back && back->identifier()) find(*back->identifier());
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/base/Expected.h"
#include "platform/intents/INObject.h"
#include "platform/intents/IntentsError.h"

namespace ombri {

class RecipeExt : public platform::intents::INObject {
 public:
  // Passes the three on unchanged.
  RecipeExt(std::optional<std::string> identifier, std::string displayString,
            std::optional<std::string> pronunciationHint = std::nullopt);

  // The recipe of an archive written by archive(); fails as INObject::fromArchive does.
  static platform::Expected<RecipeExt, platform::intents::IntentsError> fromArchive(
      const nlohmann::json& archive);
};

}  // namespace ombri
