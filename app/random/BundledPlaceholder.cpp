/*
 * Finds the placeholder picture among the program's embedded files by name and stores a copy of
 * its bytes in the image cache under the placeholder's address. A missing file or a failed store
 * is only logged.
 */
#include "app/random/BundledPlaceholder.h"

#include <algorithm>
#include <string>

#include "app/random/PlaceholderRecipe.h"
#include "app/shared/BundledFiles.h"
#include "platform/log/Log.h"

namespace ombri {

namespace bundled {

std::optional<std::string_view> bundledFile(std::string_view name) {
  auto assets = embeddedAssets();
  // The first asset whose name equals `name` exactly.
  auto found = std::ranges::find(assets, name, &EmbeddedAsset::name);
  if (found == assets.end()) return std::nullopt;
  return found->bytes;
}

}  // namespace bundled

void storePlaceholderPicture(platform::imagecache::ImageCache& cache) {
  auto picture = bundled::bundledFile("kodachrome-64.png");
  if (!picture) {
    platform::log::write("The placeholder picture is not bundled with this build");
    return;
  }
  // The memory copy serves even when the disk write fails.
  if (auto stored = cache.store(kPlaceholderPictureURL, std::string(*picture)); !stored) {
    platform::log::write("The placeholder picture stays in memory only: " + stored.error());
  }
}

}  // namespace ombri
