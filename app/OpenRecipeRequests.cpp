#include "app/OpenRecipeRequests.h"

#include <optional>
#include <string_view>

#include "platform/url/Url.h"

namespace ombri {
namespace {

constexpr std::string_view kRecipeLinkMarker = "//recipe/";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hexValue(text[i + 1]);
      int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

// The last component of a path as file systems name it: trailing slashes do not count, and a
// path of slashes only is "/" itself.
std::string_view lastPathComponent(std::string_view path) {
  if (path.empty()) return path;
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) return "/";
  std::string_view trimmed = path.substr(0, end + 1);
  std::size_t slash = trimmed.rfind('/');
  return slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

platform::publisher::PassthroughSubject<std::string>& openRecipeRequests() {
  static auto* const requests = new platform::publisher::PassthroughSubject<std::string>();
  return *requests;
}

void handleOpenURL(const std::string& url) {
  auto parsed = platform::url::Url::parse(url);
  if (!parsed || parsed->absoluteString().find(kRecipeLinkMarker) == std::string::npos) return;
  std::string id = percentDecoded(lastPathComponent(parsed->path()));
  if (id.empty()) return;
  openRecipeRequests().send(id);
}

}  // namespace ombri
