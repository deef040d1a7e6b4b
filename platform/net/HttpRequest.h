// One request for the shared HTTP client: the address and the limits it runs under; a GET
// unless it carries a post body (HttpClient::post).
//
//   HttpRequest request{.url = address, .timeoutSeconds = 60,
//                       .cachePolicy = CachePolicy::reloadIgnoringLocalAndRemoteCacheData};
//   HttpRequest picture{.url = untrustedAddress, .addressPolicy = AddressPolicy::publicOnly};
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/net/AddressPolicy.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/HttpPostBody.h"

namespace platform::net {

struct HttpRequest {
  static constexpr double kDefaultTimeoutSeconds = 60;
  static constexpr std::size_t kDefaultMaximumBodyBytes = 64u * 1024u * 1024u;
  static constexpr int kDefaultMaximumRedirects = 10;

  std::string url;  // absolute http or https address; anything else fails with unsupportedURL
  // A limit on waiting, not on the whole transfer: the request fails with timedOut when
  // connecting (name lookup, TCP, TLS) takes longer, or when no byte arrives for this long once
  // connected. A slow download that keeps receiving runs as long as it needs. Anything not
  // positive and finite means the default, 60 seconds.
  double timeoutSeconds = kDefaultTimeoutSeconds;
  CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy;
  // Larger bodies (after content decoding) fail with dataLengthExceedsMaximum; the transfer
  // stops as soon as the cap is passed, whatever Content-Length claimed.
  std::size_t maximumBodyBytes = kDefaultMaximumBodyBytes;
  // Redirects are followed up to this many times, to http and https addresses only; once a
  // request starts at an https address, only to https ones (else insecureRedirect).
  int maximumRedirects = kDefaultMaximumRedirects;
  // Which addresses the request may connect to; a refused one fails with addressNotPermitted.
  // publicOnly requests connect directly, never through a proxy named in the environment: a
  // proxy would hide the address finally reached.
  AddressPolicy addressPolicy = AddressPolicy::any;
  // Set: the request is a POST of this body.
  std::optional<HttpPostBody> postBody{};
};

}  // namespace platform::net
