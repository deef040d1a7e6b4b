/*
 * Writes and reads the plug-in's options answer as a JSON object with "collection" and "error"
 * members.
 */
#include "platform/intents/OptionsAnswer.h"

#include <utility>

namespace platform::intents {

nlohmann::json OptionsAnswer::encode() const {
  // Null stands for an unset member, so decode turns either null back into nothing.
  return {{"collection", collection ? collection->archive() : nlohmann::json(nullptr)},
          {"error", error ? nlohmann::json(*error) : nlohmann::json(nullptr)}};
}

Expected<OptionsAnswer, IntentsError> OptionsAnswer::decode(const nlohmann::json& document) {
  if (!document.is_object()) return Unexpected(IntentsError{"the answer is not a JSON object"});
  OptionsAnswer answer;
  // The error is read before the collection, so when both are malformed the error's fault is the
  // one reported. Each member is read on its own, so a document may set both.
  if (auto error = document.find("error"); error != document.end() && !error->is_null()) {
    if (!error->is_string()) return Unexpected(IntentsError{"the answer's \"error\" is not text"});
    answer.error = error->get<std::string>();
  }
  auto collection = document.find("collection");
  if (collection == document.end()) {
    return Unexpected(IntentsError{"the answer has no \"collection\""});
  }
  if (!collection->is_null()) {
    auto decoded = INObjectCollection<INObject>::fromArchive(*collection);
    if (!decoded) {
      return Unexpected(IntentsError{"the answer's collection: " + decoded.error().description});
    }
    answer.collection = std::move(*decoded);
  }
  return answer;
}

}  // namespace platform::intents
