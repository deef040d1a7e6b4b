// One GET request for the shared HTTP client: the address and the limits it runs under.
//
//   HttpRequest request{.url = address, .timeoutSeconds = 60,
//                       .cachePolicy = CachePolicy::reloadIgnoringLocalAndRemoteCacheData};
#pragma once

#include <cstddef>
#include <string>

#include "platform/net/CachePolicy.h"

namespace platform::net {

struct HttpRequest {
  static constexpr std::size_t kDefaultMaximumBodyBytes = 64u * 1024u * 1024u;
  static constexpr int kDefaultMaximumRedirects = 10;

  std::string url;  // absolute http or https address; anything else fails with unsupportedURL
  // Whole-request limit, from start to last body byte; default 60 seconds.
  double timeoutSeconds = 60;
  CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy;
  // Larger bodies (after content decoding) fail with dataLengthExceedsMaximum; the transfer
  // stops as soon as the cap is passed, whatever Content-Length claimed.
  std::size_t maximumBodyBytes = kDefaultMaximumBodyBytes;
  // Redirects are followed up to this many times, to http and https addresses only.
  int maximumRedirects = kDefaultMaximumRedirects;
};

}  // namespace platform::net
