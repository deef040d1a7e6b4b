// The pictures compiled into the widget extension (widgets/assets, drawn for us as SVG and
// kept as PNG): the logos "BigO", "BigODark", "BigOTint" and the sample pictures
// "recipe-sample-1" and "recipe-sample-2". The build writes embeddedAssets() with
// platform/ui/host/EmbedAssets.cmake.
//
//   if (auto png = ombri::widgets::bundled::bundledImage("BigO")) show(*png);
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ombri::widgets::bundled {

struct EmbeddedAsset {
  std::string_view name;   // the picture's name, without extension
  std::string_view bytes;  // the PNG file as it was at build time
};

// Every bundled picture, in build order.
std::span<const EmbeddedAsset> embeddedAssets();

// The bundled picture named `name`; nothing when there is none.
std::optional<std::string_view> bundledImage(std::string_view name);

}  // namespace ombri::widgets::bundled
