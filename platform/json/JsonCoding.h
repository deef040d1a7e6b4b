// Reading and writing JSON text without exceptions: parse bytes from outside into a document or
// an error, encode a document compactly (no indentation, no line breaks).
//
//   auto document = platform::json::parse(bytes);
//   if (!document) { platform::log::write(document.error().description); return {}; }
//   auto text = platform::json::encode(*document);
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/json/JsonError.h"

namespace platform::json {

// Arrays and objects nested deeper than this are refused: code that walks a document recurses.
inline constexpr std::size_t kMaxNestingDepth = 256;

// Parses UTF-8 JSON text. Fails on malformed text, invalid UTF-8, trailing content, or nesting
// deeper than kMaxNestingDepth.
Expected<nlohmann::json, JsonError> parse(std::string_view bytes);
// Compact UTF-8 text of the document. Fails when a string in it is not valid UTF-8.
Expected<std::string, JsonError> encode(const nlohmann::json& document);

}  // namespace platform::json
