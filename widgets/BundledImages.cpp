/*
 * Scans the embedded asset list in order and returns the PNG bytes of the first exactly matching
 * name.
 */
#include "widgets/BundledImages.h"

namespace ombri::widgets::bundled {

std::optional<std::string_view> bundledImage(std::string_view name) {
  for (const EmbeddedAsset& asset : embeddedAssets())
    if (asset.name == name) return asset.bytes;
  return std::nullopt;
}

}  // namespace ombri::widgets::bundled
