/*
 * Keeps an intent's parameter values in a name-ordered map and converts them to and from a JSON
 * object of name to object archive. The map's transparent comparator lets lookups take a
 * string_view without building a string. decodeParameters decodes every listed parameter before
 * setting any, so a failure leaves the map as it was.
 */
#include "platform/intents/INIntent.h"

#include <utility>
#include <vector>

namespace platform::intents {

std::optional<INObject> INIntent::parameterValue(std::string_view parameter) const {
  auto found = values_.find(parameter);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void INIntent::setParameterValue(std::string_view parameter, std::optional<INObject> value) {
  auto found = values_.find(parameter);
  if (!value) {
    // Clearing a parameter that was never set does nothing.
    if (found != values_.end()) values_.erase(found);
  } else if (found != values_.end()) {
    found->second = std::move(*value);
  } else {
    // Only a new entry needs an owning string key; the lookup above went by the view.
    values_.emplace(std::string(parameter), std::move(*value));
  }
}

nlohmann::json INIntent::archive() const {
  nlohmann::json archive = nlohmann::json::object();
  for (const auto& [parameter, value] : values_) archive[parameter] = value.archive();
  return archive;
}

Expected<void, IntentsError> INIntent::decodeParameters(
    const nlohmann::json& archive, std::span<const std::string_view> parameters) {
  if (archive.is_null()) return {};
  if (!archive.is_object()) return Unexpected(IntentsError{"an intent archive is not an object"});
  std::vector<std::pair<std::string_view, std::optional<INObject>>> decoded;
  for (std::string_view parameter : parameters) {
    auto found = archive.find(std::string(parameter));
    // An absent or null member is recorded as nothing, so applying it below clears any value
    // already set.
    if (found == archive.end() || found->is_null()) {
      decoded.emplace_back(parameter, std::nullopt);
      continue;
    }
    auto value = INObject::fromArchive(*found);
    if (!value) {
      return Unexpected(IntentsError{"parameter \"" + std::string(parameter) +
                                     "\": " + value.error().description});
    }
    decoded.emplace_back(parameter, std::move(*value));
  }
  for (auto& [parameter, value] : decoded) setParameterValue(parameter, std::move(value));
  return {};
}

}  // namespace platform::intents
