// Loads images by address: from the image cache when present, else over HTTP. A downloaded
// body is checked on a utility queue (it must decode as an image, so no HTTP transfer waits for
// a decode) and only then stored in the cache under the address's absolute text. Only http and
// https addresses are fetched, by default only from public IP addresses, and no picture larger
// than ImageCache::kMaximumImageBytes.
//
//   ImageDownloader::shared().load(url, [](auto result) {
//     if (result) show(*result); else platform::log::write(result.error().description);
//   });
//   ImageDownloader::shared().setAddressPolicy(net::AddressPolicy::any);  // a loopback demo
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/base/Expected.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloadError.h"
#include "platform/net/AddressPolicy.h"
#include "platform/net/HttpClient.h"

namespace platform::imagecache {

class ImageDownloader {
 public:
  using Result = Expected<std::string, ImageDownloadError>;
  using Completion = std::function<void(Result)>;
  static constexpr double kTimeoutSeconds = 30;

  // The process-wide downloader over ImageCache::shared() and HttpClient::shared(), public
  // addresses only until told otherwise.
  static ImageDownloader& shared();

  // `cache` must outlive every download started here.
  ImageDownloader(ImageCache& cache, net::HttpClient& client,
                  net::AddressPolicy addressPolicy = net::AddressPolicy::publicOnly);

  // Which addresses downloads may connect to; applies to downloads started afterwards. A
  // refused one fails with ImageDownloadErrorCode::network naming the address. Safe from any
  // thread.
  void setAddressPolicy(net::AddressPolicy policy);
  net::AddressPolicy addressPolicy() const;

  // Calls `completion` once with the image bytes or an error: at once on the calling thread
  // when the cache holds the image or the address is refused, else, once the answer is in and
  // checked (and stored), on a thread of the utility global queue. Should the global queues
  // have shut down, it runs on the HTTP client's thread instead.
  void load(const std::string& url, Completion completion);
  // Like load, but always fetches from the network (the cache is only written).
  void download(const std::string& url, Completion completion);
  // Waits for load. Never call it from an HTTP client completion or a global queue task.
  Result loadAndWait(const std::string& url);

  ImageCache& cache() { return cache_; }

 private:
  ImageCache& cache_;
  net::HttpClient& client_;
  std::atomic<net::AddressPolicy> addressPolicy_;
};

}  // namespace platform::imagecache
