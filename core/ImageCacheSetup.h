// Points the image disk cache into the shared container, so the widget extension finds the
// pictures the app downloaded, clears the cache directory older versions used, decides which
// addresses pictures may come from, and fills the cache ahead of time after each catalogue
// download.
//
//   setUpImageCache();                          // once at start-up, before any picture loads
//   prefetchImages(photographs);                // after a catalogue download
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImagePrefetcher.h"
#include "platform/net/AddressPolicy.h"
#include "platform/url/Url.h"

namespace ombri {

// Component of the shared container that holds the image disk cache.
inline constexpr std::string_view kSharedImageCacheComponent = "com.brindlework.imageCache";

// Main thread, at start-up: clears the legacy directory (the cache's default before this call)
// in the background, then makes the shared cache directory the default ("default" when there is
// no container), then gives the process-wide image downloader the picture address policy for
// the catalogue at catalogueURL().
void setUpImageCache();
// The same for the catalogue at `catalogueAddress`.
void setUpImageCache(std::string_view catalogueAddress);
// Which addresses the catalogue's pictures may be fetched from: any when the catalogue itself
// comes from this machine (a loopback address or "localhost", as for the demo and the tests),
// else public addresses only, so that a catalogue cannot make the app reach private services.
platform::net::AddressPolicy pictureAddressPolicy(std::string_view catalogueAddress);
// <container>/com.brindlework.imageCache as a path text; nothing without a container.
std::optional<std::string> sharedImageCacheDirectory();
// Queues, at background priority, the removal of every entry of <legacyDirectory>/default,
// logging "Clearing N from legacy cache" first; logs nothing when that directory cannot be
// listed. Returns at once.
void clearLegacyImageCache(const std::string& legacyDirectory);
// Logs "need to cache: N" for the distinct addresses without disk data in the shared cache and
// hands those to the process-wide prefetcher on a utility queue; its completion logs
// "Finished: F. Skipped: S". Returns at once.
void prefetchImages(const std::vector<platform::url::Url>& urls);
// The same over a given cache and prefetcher, which must outlive the prefetch.
void prefetchImages(const std::vector<platform::url::Url>& urls,
                    const platform::imagecache::ImageCache& cache,
                    platform::imagecache::ImagePrefetcher& prefetcher);

}  // namespace ombri
