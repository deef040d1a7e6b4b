#include "app/root/OpenRecipeRequests.h"

#include <optional>
#include <string_view>

#include "platform/url/Url.h"

namespace ombri {
namespace {

constexpr std::string_view kRecipeLinkMarker = "//recipe/";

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
  std::string id = platform::url::percentDecoded(lastPathComponent(parsed->path()));
  if (id.empty()) return;
  openRecipeRequests().send(id);
}

}  // namespace ombri
