/*
 * Turns SpreadsheetML's "_xHHHH_" escapes back into UTF-8. unescapeSpreadsheetText scans the text
 * once, escapeAt recognises one escape and reads its hex digits as a UTF-16 code unit, and
 * decodeEscape writes the character, joining a high and a following low surrogate into one code
 * point; appendUtf8 encodes both kinds of result.
 */
#include "platform/xlsx/EscapedText.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::xlsx {

// The byte count, one to four, is chosen by range: 0xE9 takes the two-byte branch, 0xC0|3 = 0xC3
// then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

constexpr std::size_t kEscapeLength = 7;  // "_x" + 4 hex digits + "_"

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The size test comes first, so text[at + 6] is read only when seven characters remain; hex digits
// may be either case.
std::optional<std::uint32_t> escapeAt(std::string_view text, std::size_t at) {
  if (text.size() - at < kEscapeLength || text[at] != '_' || text[at + 1] != 'x' ||
      text[at + 6] != '_')
    return std::nullopt;
  std::uint32_t unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    int digit = hexValue(text[i]);
    if (digit < 0) return std::nullopt;
    // "_x00e9_" gives ((0*16+0)*16+14)*16+9 = 0xE9.
    unit = unit * 16 + static_cast<std::uint32_t>(digit);
  }
  return unit;
}

// Decodes the escape at `at` (known to be one) into `out`; returns the characters consumed.
std::size_t decodeEscape(std::string_view text, std::size_t at, std::uint32_t unit,
                         std::string& out) {
  bool high = unit >= 0xD800 && unit <= 0xDBFF;
  bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high) {
    auto next = escapeAt(text, at + kEscapeLength);
    if (next && *next >= 0xDC00 && *next <= 0xDFFF) {
      // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, consuming both escapes.
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (*next - 0xDC00));
      return 2 * kEscapeLength;
    }
  }
  // A high surrogate with no low one after it, or a lone low one, has no UTF-8 form, so its seven
  // characters are copied as written.
  if (high || low) {
    out.append(text.substr(at, kEscapeLength));
    return kEscapeLength;
  }
  appendUtf8(out, unit);
  return kEscapeLength;
}

}  // namespace

void unescapeSpreadsheetText(std::string& text) {
  // Text with no "_x" is left untouched and not copied; otherwise the part before the first one is
  // copied once.
  std::size_t first = text.find("_x");
  if (first == std::string::npos) return;
  std::string_view view(text);
  std::string out(view.substr(0, first));
  std::size_t at = first;
  while (at < view.size()) {
    // "_x005F_x" yields "_" and then a plain "x", which is not rescanned; an incomplete escape
    // such as "_x12_" is copied a character at a time.
    auto unit = view[at] == '_' ? escapeAt(view, at) : std::nullopt;
    if (unit) {
      at += decodeEscape(view, at, *unit, out);
    } else {
      out += view[at++];
    }
  }
  // view points into text, so text is replaced only after the scan ends.
  text = std::move(out);
}

}  // namespace platform::xlsx
