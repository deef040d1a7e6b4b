#include "platform/ui/host/ContentDisposition.h"

#include <string_view>

#include "platform/url/Url.h"

namespace platform::ui::host {
namespace {

constexpr std::string_view kFallbackName = "download";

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

}  // namespace

std::string attachmentDisposition(std::string_view fileName) {
  if (fileName.empty()) fileName = kFallbackName;
  // The exact name with only unreserved characters left as they are: a subset of what the
  // extended form allows, so every name reads back whole.
  return "attachment; filename=\"" + asciiFallback(fileName) + "\"; filename*=UTF-8''" +
         url::percentEncoded(fileName);
}

}  // namespace platform::ui::host
