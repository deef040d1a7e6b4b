// Which network addresses a request may connect to. Addresses that come from untrusted data
// (a catalogue's picture addresses) must not reach services on this machine or its network.
//
//   HttpRequest request{.url = pictureAddress, .addressPolicy = AddressPolicy::publicOnly};
#pragma once

namespace platform::net {

enum class AddressPolicy {
  // Any address the host name resolves to, including loopback and private networks.
  any,
  // Only globally routable unicast addresses (AddressScope::global), checked on every
  // connection the request makes or reuses, after name resolution and after each redirect.
  publicOnly,
};

}  // namespace platform::net
