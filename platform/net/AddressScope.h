// Where an IP address leads: the public internet, or this machine, its networks and the ranges
// set aside for special uses. AddressPolicy::publicOnly lets requests reach `global` only.
//
//   addressScope("93.184.216.34");      // AddressScope::global
//   addressScope("::ffff:10.1.2.3");    // AddressScope::privateNetwork (an IPv4-mapped form)
//   addressScope("example.com");        // nothing: not a numeric address
#pragma once

#include <optional>
#include <string_view>

namespace platform::net {

enum class AddressScope {
  global,              // globally routable unicast
  unspecified,         // 0.0.0.0/8, ::
  loopback,            // 127.0.0.0/8, ::1
  privateNetwork,      // 10/8, 172.16/12, 192.168/16, and the old IPv6 site-local fec0::/10
  sharedAddressSpace,  // 100.64.0.0/10, carrier-grade NAT
  linkLocal,           // 169.254.0.0/16, fe80::/10
  uniqueLocal,         // fc00::/7
  multicast,           // 224.0.0.0/4, ff00::/8
  broadcast,           // 255.255.255.255
  documentation,       // 192.0.2/24, 198.51.100/24, 203.0.113/24, 2001:db8::/32, 3fff::/20
  reserved,  // other special-purpose ranges: 192.0.0/24, 198.18/15, 240/4, 2001::/23, 6to4,
             // local-use NAT64, discard-only, deprecated IPv4-compatible, outside 2000::/3
};

// The scope of a numeric IPv4 ("127.0.0.1") or IPv6 ("fe80::1", "[::1]", "fe80::1%eth0")
// address. IPv4-mapped (::ffff:a.b.c.d) and NAT64 (64:ff9b::a.b.c.d) forms take the scope of
// the IPv4 address they carry. Nothing when the text is not a numeric address in standard form
// (host names, "2130706433", "127.1").
std::optional<AddressScope> addressScope(std::string_view numericAddress);

// "a loopback address", "a private network address": for error descriptions.
std::string_view describe(AddressScope scope);

}  // namespace platform::net
