// How a request treats cached responses. The client keeps no response cache of its own, so the
// policies differ only in what they ask of caches between us and the origin.
#pragma once

namespace platform::net {

enum class CachePolicy {
  useProtocolCachePolicy,                 // send no cache directives
  reloadIgnoringLocalAndRemoteCacheData,  // always from the origin: "Cache-Control: no-cache"
};

}  // namespace platform::net
