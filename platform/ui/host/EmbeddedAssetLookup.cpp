/*
 * Looks up embedded files by exact name with a linear scan, and picks a content type from the
 * ending of the name.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "platform/ui/host/EmbeddedAssets.h"

namespace platform::ui::host {

std::optional<std::string_view> embeddedAsset(std::string_view name) {
  for (const EmbeddedAsset& asset : embeddedAssets()) {
    if (asset.name == name) return asset.bytes;
  }
  return std::nullopt;
}

std::string_view assetContentType(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTypes = {{
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".html", "text/html; charset=utf-8"},
  }};
  // The first matching suffix wins, and the match is case-sensitive, so "logo.PNG" gets
  // application/octet-stream.
  auto match = std::ranges::find_if(
      kTypes, [name](const auto& entry) { return name.ends_with(entry.first); });
  return match == kTypes.end() ? "application/octet-stream" : match->second;
}

}  // namespace platform::ui::host
