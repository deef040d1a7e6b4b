/*
 * Builds RecipeExt values from their three fields or from an archive, reusing INObject's decoding.
 */
#include "intents/RecipeExt.h"

#include <utility>

namespace ombri {

RecipeExt::RecipeExt(std::optional<std::string> identifier, std::string displayString,
                     std::optional<std::string> pronunciationHint)
    : INObject(std::move(identifier), std::move(displayString), std::move(pronunciationHint)) {}

platform::Expected<RecipeExt, platform::intents::IntentsError> RecipeExt::fromArchive(
    const nlohmann::json& archive) {
  auto object = INObject::fromArchive(archive);
  // A failed decode passes INObject's error on unchanged. On success the base decoder's three
  // fields are copied into a RecipeExt.
  if (!object) return platform::Unexpected(object.error());
  return RecipeExt(object->identifier(), object->displayString(), object->pronunciationHint());
}

}  // namespace ombri
