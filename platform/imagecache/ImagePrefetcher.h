// Fills the image disk cache ahead of time: downloads a list of addresses, a few at a time.
// Addresses already on disk are skipped without a request. It removes no duplicates itself.
//
//   ImagePrefetcher::shared().prefetch(urls, [](PrefetchResult result) {
//     log("Finished: " + std::to_string(result.finished) + ...);
//   });
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/imagecache/ImageDownloader.h"

namespace platform::imagecache {

struct PrefetchResult {
  std::size_t finished = 0;  // addresses handled, whatever the outcome (downloaded or skipped)
  std::size_t skipped = 0;   // of those, not downloaded: already on disk, or failed
  std::size_t failed = 0;    // of the skipped, those whose download failed
};

class ImagePrefetcher {
 public:
  using Completion = std::function<void(PrefetchResult)>;
  static constexpr int kDefaultMaximumConcurrentDownloads = 3;

  // The process-wide prefetcher over ImageDownloader::shared(), 3 downloads at a time.
  static ImagePrefetcher& shared();

  explicit ImagePrefetcher(ImageDownloader& downloader,
                           int maximumConcurrentDownloads = kDefaultMaximumConcurrentDownloads);
  ~ImagePrefetcher();
  ImagePrefetcher(const ImagePrefetcher&) = delete;
  ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

  // Queues the addresses and returns. `completion` is called once when all of them are
  // handled: where the downloader calls back (a utility queue thread), or at once on the
  // calling thread when every address was already on disk (checked when queued, and again
  // when its turn comes). Several
  // prefetches share the same download slots, first come first served.
  void prefetch(std::vector<std::string> urls, Completion completion);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::imagecache
