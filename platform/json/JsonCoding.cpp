#include "platform/json/JsonCoding.h"

namespace platform::json {

Expected<nlohmann::json, JsonError> parse(std::string_view bytes) {
  bool tooDeep = false;
  // The parser itself keeps its nesting on the heap; the callback only notices the depth, since
  // later walks over the document (encoding, conversion to records) recurse.
  auto watchDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (static_cast<std::size_t>(depth) >= kMaxNestingDepth) tooDeep = true;
    return !tooDeep;
  };
  try {
    nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), watchDepth);
    if (tooDeep)
      return Unexpected(
          JsonError{"JSON nested deeper than " + std::to_string(kMaxNestingDepth) + " levels"});
    return document;
  } catch (const nlohmann::json::exception& error) {
    return Unexpected(JsonError{error.what()});
  }
}

Expected<std::string, JsonError> encode(const nlohmann::json& document) {
  try {
    return document.dump();
  } catch (const nlohmann::json::exception& error) {
    return Unexpected(JsonError{error.what()});
  }
}

}  // namespace platform::json
