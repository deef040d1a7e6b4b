/*
 * Writes the name between double quotes and turns each byte below 0x20, 0x7F, a quote or a
 * backslash into \x and two upper-case hex digits; a newline (0x0A), for example, becomes \x0A.
 */
#include "platform/zip/ZipError.h"

namespace platform::zip {

std::string quotedName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace platform::zip
