// The files compiled into the app (app/assets), so that an offline machine has them: the
// placeholder recipe's picture. The build writes embeddedAssets() with
// platform/ui/host/EmbedAssets.cmake.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ombri::bundled {

struct EmbeddedAsset {
  std::string_view name;   // the file's name in app/assets
  std::string_view bytes;  // the file as it was at build time
};

// Every bundled file, in build order.
std::span<const EmbeddedAsset> embeddedAssets();

// The bundled file named `name`; nothing when there is none.
std::optional<std::string_view> bundledFile(std::string_view name);

}  // namespace ombri::bundled
