// Base64 text for the protocol's bytes (standard alphabet, padded). Decoding is strict: text
// that is not exactly that form is refused rather than half read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::widgetkit {

std::string base64Encode(std::string_view bytes);
// The bytes, or nothing when the text is not padded standard base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace platform::widgetkit
