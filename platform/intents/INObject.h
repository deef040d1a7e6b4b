// An identifiable object with a text the user sees: what an intent parameter holds and what an
// options list offers. Subclasses add no fields; they only give the object its type.
//
//   platform::intents::INObject object("42", "Kodachrome 64");
//   nlohmann::json archive = object.archive();   // {"identifier":"42","displayString":"..."}
//   auto back = platform::intents::INObject::fromArchive(archive);
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/base/Expected.h"
#include "platform/intents/IntentsError.h"

namespace platform::intents {

class INObject {
 public:
  INObject(std::optional<std::string> identifier, std::string displayString,
           std::optional<std::string> pronunciationHint = std::nullopt);

  const std::optional<std::string>& identifier() const { return identifier_; }
  const std::string& displayString() const { return displayString_; }
  const std::optional<std::string>& pronunciationHint() const { return pronunciationHint_; }

  // {"identifier", "displayString", "pronunciationHint"}; absent values are left out.
  nlohmann::json archive() const;
  // The object of an archive. "displayString" must be text; "identifier" and
  // "pronunciationHint" may be absent or null, else must be text. Other members are ignored.
  static Expected<INObject, IntentsError> fromArchive(const nlohmann::json& archive);

  bool operator==(const INObject& other) const = default;

 private:
  std::optional<std::string> identifier_;
  std::string displayString_;
  std::optional<std::string> pronunciationHint_;
};

}  // namespace platform::intents
