// Base64 text (standard alphabet, padded) for bytes that travel inside text: the plug-in
// protocol's pictures, pictures inside markup. Decoding is strict: text that is not exactly that
// form is refused rather than half read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string base64Encode(std::string_view bytes);
// The bytes, or nothing when the text is not padded standard base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace platform
