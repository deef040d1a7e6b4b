// Loads images by address: from the image cache when present, else over HTTP. A downloaded
// body is stored in the cache (under the address's absolute text) only after it decodes as
// an image. Only http and https addresses are fetched.
//
//   ImageDownloader::shared().load(url, [](auto result) {
//     if (result) show(*result); else platform::log::write(result.error().description);
//   });
#pragma once

#include <functional>
#include <string>

#include "platform/base/Expected.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloadError.h"
#include "platform/net/HttpClient.h"

namespace platform::imagecache {

class ImageDownloader {
 public:
  using Result = Expected<std::string, ImageDownloadError>;
  using Completion = std::function<void(Result)>;
  static constexpr double kTimeoutSeconds = 30;

  // The process-wide downloader over ImageCache::shared() and HttpClient::shared().
  static ImageDownloader& shared();

  ImageDownloader(ImageCache& cache, net::HttpClient& client);

  // Calls `completion` once with the image bytes or an error: at once on the calling thread
  // when the cache holds the image or the address is refused, else on the HTTP client's thread.
  void load(const std::string& url, Completion completion);
  // Like load, but always fetches from the network (the cache is only written).
  void download(const std::string& url, Completion completion);
  // Waits for load. Never call it from an HTTP client completion.
  Result loadAndWait(const std::string& url);

  ImageCache& cache() { return cache_; }

 private:
  ImageCache& cache_;
  net::HttpClient& client_;
};

}  // namespace platform::imagecache
