#include "platform/imagecache/ImageDownloader.h"

#include <algorithm>
#include <cctype>
#include <future>
#include <memory>
#include <optional>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/image/Image.h"
#include "platform/url/Url.h"

namespace platform::imagecache {

namespace {

bool isWebAddress(const std::string& text) {
  auto address = url::Url::parse(text);
  return address && address->isWeb();
}

Unexpected<ImageDownloadError> failure(ImageDownloadErrorCode code, std::string description) {
  return Unexpected(ImageDownloadError{code, std::move(description)});
}

// Turns the client's answer into image bytes, or says why there are none.
ImageDownloader::Result checkedImage(std::optional<std::string> body,
                                     const std::optional<net::HttpResponse>& response,
                                     const std::optional<net::NetError>& error) {
  if (error) return failure(ImageDownloadErrorCode::network, error->description);
  if (!response || response->statusCode < 200 || response->statusCode > 299) {
    const long status = response ? response->statusCode : 0;
    return failure(ImageDownloadErrorCode::badServerResponse,
                   "The server answered with status " + std::to_string(status) + ".");
  }
  if (!body) return failure(ImageDownloadErrorCode::badServerResponse, "The server sent no image.");
  auto image = image::Image::decode(*body);
  if (!image) {
    return failure(ImageDownloadErrorCode::notAnImage,
                   "The downloaded data is not an image: " + image.error().description);
  }
  return std::move(*body);
}

// The client's answer to one picture request, as it travels to the queue that checks it.
struct Answer {
  std::optional<std::string> body;
  std::optional<net::HttpResponse> response;
  std::optional<net::NetError> error;
};

// Checks the answer, stores a picture and calls the completion. Runs on the utility queue, so
// that the HTTP client's thread never waits for a decode or a disk write; on the calling thread
// only when the queues no longer take work.
void finishOnQueue(ImageCache& cache, std::string url, ImageDownloader::Completion completion,
                   Answer answer) {
  auto finish = std::make_shared<std::function<void()>>([&cache, url = std::move(url),
                                                         completion = std::move(completion),
                                                         answer = std::move(answer)]() mutable {
    ImageDownloader::Result result =
        checkedImage(std::move(answer.body), answer.response, answer.error);
    // A failed disk write still leaves the image in memory; the caller gets it either way.
    if (result) (void)cache.store(url, *result);
    completion(std::move(result));
  });
  const auto queue = dispatch::globalQueue(dispatch::QualityOfService::utility);
  if (!queue.async([finish] { (*finish)(); })) (*finish)();
}

}  // namespace

ImageDownloader& ImageDownloader::shared() {
  static ImageDownloader* downloader =
      new ImageDownloader(ImageCache::shared(), net::HttpClient::shared());
  return *downloader;
}

ImageDownloader::ImageDownloader(ImageCache& cache, net::HttpClient& client,
                                 net::AddressPolicy addressPolicy)
    : cache_(cache), client_(client), addressPolicy_(addressPolicy) {}

void ImageDownloader::setAddressPolicy(net::AddressPolicy policy) { addressPolicy_ = policy; }

net::AddressPolicy ImageDownloader::addressPolicy() const { return addressPolicy_; }

void ImageDownloader::load(const std::string& url, Completion completion) {
  if (auto bytes = cache_.imageData(url)) {
    completion(std::move(*bytes));
    return;
  }
  download(url, std::move(completion));
}

void ImageDownloader::download(const std::string& url, Completion completion) {
  if (!isWebAddress(url)) {
    completion(failure(ImageDownloadErrorCode::unsupportedURL,
                       "Only http and https addresses are downloaded: " + url));
    return;
  }
  net::HttpRequest request{.url = url,
                           .timeoutSeconds = kTimeoutSeconds,
                           .maximumBodyBytes = ImageCache::kMaximumImageBytes,
                           .addressPolicy = addressPolicy()};
  client_.get(std::move(request),
              [&cache = cache_, url, completion = std::move(completion)](
                  std::optional<std::string> body, std::optional<net::HttpResponse> response,
                  std::optional<net::NetError> error) mutable {
                finishOnQueue(cache, std::move(url), std::move(completion),
                              {std::move(body), std::move(response), std::move(error)});
              });
}

ImageDownloader::Result ImageDownloader::loadAndWait(const std::string& url) {
  std::promise<Result> promise;
  auto future = promise.get_future();
  load(url, [&promise](Result result) { promise.set_value(std::move(result)); });
  return future.get();
}

}  // namespace platform::imagecache
