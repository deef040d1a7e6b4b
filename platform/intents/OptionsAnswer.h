// The intents plug-in's answer to an options request: the collection of options and no error,
// or no collection and the error's description. On the wire: {"collection": {"sections":
// [{"title": null, "items": [{"identifier": text, "displayString": text}]}]}, "error": null}.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/base/Expected.h"
#include "platform/intents/INObject.h"
#include "platform/intents/INObjectCollection.h"
#include "platform/intents/IntentsError.h"

namespace platform::intents {

struct OptionsAnswer {
  std::optional<INObjectCollection<INObject>> collection;  // nothing: the options are not known
  std::optional<std::string> error;                        // nothing: no error

  // Both members always present, null when empty.
  nlohmann::json encode() const;
  // Fails unless the document is an object whose "collection" is a collection archive or null
  // and whose "error" is text or null (absent counts as null).
  static Expected<OptionsAnswer, IntentsError> decode(const nlohmann::json& document);

  bool operator==(const OptionsAnswer& other) const = default;
};

}  // namespace platform::intents
