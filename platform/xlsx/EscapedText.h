// SpreadsheetML string escapes: a character XML cannot carry (a control character, say) is
// written as "_xHHHH_", its UTF-16 code unit in hex, and a literal "_x" as "_x005F_x".
// Internal to the reader.
#pragma once

#include <cstdint>
#include <string>

namespace platform::xlsx {

// Replaces every "_xHHHH_" escape in `text` by its character, in UTF-8. Surrogate pairs written
// as two escapes join into one character; a lone surrogate is left as written.
void unescapeSpreadsheetText(std::string& text);

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF).
void appendUtf8(std::string& out, std::uint32_t code);

}  // namespace platform::xlsx
