// Why an image could not be downloaded: a code to branch on and a sentence for the log.
#pragma once

#include <string>

namespace platform::imagecache {

enum class ImageDownloadErrorCode {
  unsupportedURL,     // not an http or https address; nothing was fetched
  network,            // transport failure or time-out; the description is the client's
  badServerResponse,  // a status code outside 200...299, or no body
  notAnImage,         // the body does not decode as an image; nothing was stored
};

struct ImageDownloadError {
  ImageDownloadErrorCode code;
  std::string description;
};

}  // namespace platform::imagecache
