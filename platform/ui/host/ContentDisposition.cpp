#include "platform/ui/host/ContentDisposition.h"

#include <string_view>

namespace platform::ui::host {
namespace {

constexpr std::string_view kFallbackName = "download";

bool isAttributeCharacter(unsigned char c) {
  constexpr std::string_view kMarks = "!#$&+-.^_`|~";
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

// Printable ASCII without the quote and the backslash; everything else becomes "_".
std::string asciiFallback(std::string_view name) {
  std::string fallback;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      // One "_" per character, not per byte.
      while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
      fallback += '_';
    } else if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      fallback += '_';
    } else {
      fallback += static_cast<char>(c);
    }
  }
  return fallback;
}

std::string percentEncoded(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : name) {
    if (isAttributeCharacter(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0f];
    }
  }
  return encoded;
}

}  // namespace

std::string attachmentDisposition(std::string_view fileName) {
  if (fileName.empty()) fileName = kFallbackName;
  return "attachment; filename=\"" + asciiFallback(fileName) + "\"; filename*=UTF-8''" +
         percentEncoded(fileName);
}

}  // namespace platform::ui::host
