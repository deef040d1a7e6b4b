/*
 * Sets up the shared image disk cache and fills it ahead of time. Start-up runs in a fixed order:
 * the old default directory is queued for clearing, the default is switched to the shared
 * container, and only then is the shared downloader touched. Prefetching removes duplicate
 * addresses, skips those already on disk and hands the rest to a prefetcher on a utility queue.
 */
#include "core/ImageCacheSetup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "core/CatalogueURL.h"
#include "core/SharedContainer.h"
#include "platform/base/AsciiText.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/files/FileOperations.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/log/Log.h"
#include "platform/net/AddressScope.h"

namespace ombri {
namespace {

namespace dispatch = platform::dispatch;
using platform::imagecache::ImageCache;
using platform::imagecache::ImageDownloader;
using platform::imagecache::ImagePrefetcher;
using platform::imagecache::PrefetchResult;
using platform::net::AddressPolicy;

// Removes every entry of the directory, keeping the directory itself.
void clearDirectory(const std::filesystem::path& directory) {
  auto entries = platform::files::listDirectory(directory);
  // A directory that is missing or cannot be listed is left alone, with no log line.
  if (!entries) return;
  platform::log::write("Clearing " + std::to_string(entries->size()) + " from legacy cache");
  for (const std::string& name : *entries) {
    std::error_code ignored;
    std::filesystem::remove_all(directory / name, ignored);
  }
}

// A loopback address or the name that stands for one; other names may lead anywhere.
bool isThisMachine(std::string_view host) {
  const std::string name = platform::asciiLowercased(host);
  // The name is lower-cased first, so "LOCALHOST" matches as well as "localhost".
  return name == "localhost" ||
         platform::net::addressScope(name) == platform::net::AddressScope::loopback;
}

void logPrefetchResult(PrefetchResult result) {
  platform::log::write("Finished: " + std::to_string(result.finished) +
                       ". Skipped: " + std::to_string(result.skipped));
}

}  // namespace

void setUpImageCache() { setUpImageCache(catalogueURL()); }

void setUpImageCache(std::string_view catalogueAddress) {
  // The legacy path must be read before the default changes on the next line; read afterwards, it
  // would point at the new shared cache.
  clearLegacyImageCache(ImageCache::defaultDiskCacheDirectory().string());
  ImageCache::setDefaultDiskCacheDirectory(sharedImageCacheDirectory().value_or("default"));
  // Only now: the shared downloader creates the shared cache, in the directory just set.
  ImageDownloader::shared().setAddressPolicy(pictureAddressPolicy(catalogueAddress));
}

AddressPolicy pictureAddressPolicy(std::string_view catalogueAddress) {
  auto url = platform::url::Url::parse(catalogueAddress);
  return url && isThisMachine(url->host()) ? AddressPolicy::any : AddressPolicy::publicOnly;
}

std::optional<std::string> sharedImageCacheDirectory() {
  auto container = sharedContainerURL();
  if (!container) return std::nullopt;
  return (*container / kSharedImageCacheComponent).string();
}

void clearLegacyImageCache(const std::string& legacyDirectory) {
  // With an empty path the target would be the relative "default" directory, so nothing is queued.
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
  // Keys are absolute address strings, so equal addresses are checked and fetched once; the
  // prefetch order follows the set, not the input.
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
