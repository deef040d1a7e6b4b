#include "core/ImageCacheSetup.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "core/SharedContainer.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/files/FileOperations.h"
#include "platform/log/Log.h"

namespace ombri {
namespace {

namespace dispatch = platform::dispatch;
using platform::imagecache::ImageCache;
using platform::imagecache::ImagePrefetcher;
using platform::imagecache::PrefetchResult;

// Removes every entry of the directory, keeping the directory itself.
void clearDirectory(const std::filesystem::path& directory) {
  auto entries = platform::files::listDirectory(directory);
  if (!entries) return;
  platform::log::write("Clearing " + std::to_string(entries->size()) + " from legacy cache");
  for (const std::string& name : *entries) {
    std::error_code ignored;
    std::filesystem::remove_all(directory / name, ignored);
  }
}

void logPrefetchResult(PrefetchResult result) {
  platform::log::write("Finished: " + std::to_string(result.finished) +
                       ". Skipped: " + std::to_string(result.skipped));
}

}  // namespace

void setUpImageCache() {
  clearLegacyImageCache(ImageCache::defaultDiskCacheDirectory().string());
  ImageCache::setDefaultDiskCacheDirectory(sharedImageCacheDirectory().value_or("default"));
}

std::optional<std::string> sharedImageCacheDirectory() {
  auto container = sharedContainerURL();
  if (!container) return std::nullopt;
  return (*container / kSharedImageCacheComponent).string();
}

void clearLegacyImageCache(const std::string& legacyDirectory) {
  if (legacyDirectory.empty()) return;
  dispatch::globalQueue(dispatch::QualityOfService::background)
      .async([directory = std::filesystem::path(legacyDirectory) / "default"] {
        clearDirectory(directory);
      });
}

void prefetchImages(const std::vector<platform::url::Url>& urls) {
  prefetchImages(urls, ImageCache::shared(), ImagePrefetcher::shared());
}

void prefetchImages(const std::vector<platform::url::Url>& urls, const ImageCache& cache,
                    ImagePrefetcher& prefetcher) {
  std::unordered_set<std::string> distinct;
  for (const platform::url::Url& url : urls) distinct.insert(url.absoluteString());
  std::vector<std::string> needed;
  for (const std::string& key : distinct) {
    if (!cache.diskImageDataExists(key)) needed.push_back(key);
  }
  platform::log::write("need to cache: " + std::to_string(needed.size()));
  dispatch::globalQueue(dispatch::QualityOfService::utility)
      .async([&prefetcher, needed = std::move(needed)]() mutable {
        prefetcher.prefetch(std::move(needed), logPrefetchResult);
      });
}

}  // namespace ombri
