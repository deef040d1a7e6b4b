// Checks that bytes are UTF-8 made of XML characters only (no control characters but tab,
// line feed and carriage return; no surrogates, U+FFFE or U+FFFF), as an XML parser must.
// Internal to the reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::xlsx {

enum class Utf8Check { valid, invalid, truncated };

// Checks `bytes`; `truncated` when they are valid up to a sequence cut short at the end, whose
// start `checked` then gives (otherwise `checked` is the end, or the first invalid byte).
Utf8Check checkXmlUtf8(std::string_view bytes, std::size_t& checked);

}  // namespace platform::xlsx
