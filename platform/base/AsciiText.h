// Letter case for ASCII only, the same in every locale: for protocol names and tokens (header
// fields, schemes, host names, file extensions) and plain searches of our own lists. Text shown
// to the user is compared with core/LocaleText instead.
//
//   equalsIgnoringAsciiCase("Content-Type", "content-type");   // true
//   asciiLowercased("JPEG");                                   // "jpeg"
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

constexpr char asciiLowercase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUppercase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiLowercased(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), asciiLowercase);
  return lowered;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, asciiLowercase, asciiLowercase);
}

// True also when `part` is empty.
constexpr bool containsIgnoringAsciiCase(std::string_view text, std::string_view part) {
  return part.empty() ||
         std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return asciiLowercase(a) == asciiLowercase(b);
         }) != text.end();
}

}  // namespace platform
