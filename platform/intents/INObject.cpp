/*
 * Converts an intents object to and from its JSON archive. archive writes the optional members
 * only when set, and fromArchive reads absent or null as unset, so INObject("42", "Tea") goes to
 * {"identifier":"42","displayString":"Tea"} and back to an equal object.
 */
#include "platform/intents/INObject.h"

#include <utility>

namespace platform::intents {

namespace {

// Absent and null mean "no text"; anything else must be text.
Expected<std::optional<std::string>, IntentsError> optionalText(const nlohmann::json& object,
                                                                const char* key) {
  auto found = object.find(key);
  // An empty optional counts as success here; only a present, non-null member that is not text is
  // an error.
  if (found == object.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) {
    return Unexpected(IntentsError{std::string("\"") + key + "\" is not text"});
  }
  return std::optional<std::string>(found->get<std::string>());
}

}  // namespace

INObject::INObject(std::optional<std::string> identifier, std::string displayString,
                   std::optional<std::string> pronunciationHint)
    : identifier_(std::move(identifier)),
      displayString_(std::move(displayString)),
      pronunciationHint_(std::move(pronunciationHint)) {}

nlohmann::json INObject::archive() const {
  nlohmann::json archive = nlohmann::json::object();
  if (identifier_) archive["identifier"] = *identifier_;
  archive["displayString"] = displayString_;
  if (pronunciationHint_) archive["pronunciationHint"] = *pronunciationHint_;
  return archive;
}

Expected<INObject, IntentsError> INObject::fromArchive(const nlohmann::json& archive) {
  if (!archive.is_object()) return Unexpected(IntentsError{"an object archive is not an object"});
  // The required displayString is checked first, then identifier, then pronunciationHint, and only
  // the first failure is reported: {"displayString":"Tea","identifier":7} fails with "identifier"
  // is not text.
  auto displayString = archive.find("displayString");
  if (displayString == archive.end() || !displayString->is_string()) {
    return Unexpected(IntentsError{"\"displayString\" is missing or not text"});
  }
  auto identifier = optionalText(archive, "identifier");
  // The error passes through unchanged; INIntent::decodeParameters puts the parameter's name in
  // front of it.
  if (!identifier) return Unexpected(identifier.error());
  auto hint = optionalText(archive, "pronunciationHint");
  if (!hint) return Unexpected(hint.error());
  return INObject(std::move(*identifier), displayString->get<std::string>(), std::move(*hint));
}

}  // namespace platform::intents
