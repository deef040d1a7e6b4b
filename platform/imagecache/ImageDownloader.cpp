#include "platform/imagecache/ImageDownloader.h"

#include <algorithm>
#include <cctype>
#include <future>

#include "platform/image/Image.h"

namespace platform::imagecache {

namespace {

bool isWebAddress(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::ranges::transform(scheme, scheme.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme == "http" || scheme == "https";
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

}  // namespace

ImageDownloader& ImageDownloader::shared() {
  static ImageDownloader* downloader =
      new ImageDownloader(ImageCache::shared(), net::HttpClient::shared());
  return *downloader;
}

ImageDownloader::ImageDownloader(ImageCache& cache, net::HttpClient& client)
    : cache_(cache), client_(client) {}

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
  net::HttpRequest request{.url = url, .timeoutSeconds = kTimeoutSeconds};
  client_.get(std::move(request),
              [this, url, completion = std::move(completion)](
                  std::optional<std::string> body, std::optional<net::HttpResponse> response,
                  std::optional<net::NetError> error) {
                Result result = checkedImage(std::move(body), response, error);
                // A failed disk write still leaves the image in memory; the caller gets it either
                // way.
                if (result) (void)cache_.store(url, *result);
                completion(std::move(result));
              });
}

ImageDownloader::Result ImageDownloader::loadAndWait(const std::string& url) {
  std::promise<Result> promise;
  auto future = promise.get_future();
  load(url, [&promise](Result result) { promise.set_value(std::move(result)); });
  return future.get();
}

}  // namespace platform::imagecache
