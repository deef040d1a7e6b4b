#include "platform/net/AddressScope.h"

#include <arpa/inet.h>

#include <cstdint>
#include <string>

namespace platform::net {

namespace {

// Special-purpose ranges; in each table the first match wins.
struct IPv4Range {
  std::uint32_t prefix;
  int bits;
  AddressScope scope;
};

struct IPv6Range {
  std::uint64_t high;  // the first 64 bits of the prefix
  std::uint64_t low;   // the last 64
  int bits;
  AddressScope scope;
};

// From the IANA IPv4 special-purpose address registry; broadcast before 240/4, which holds it.
constexpr IPv4Range kIPv4Ranges[] = {
    {0x00000000, 8, AddressScope::unspecified},
    {0x0A000000, 8, AddressScope::privateNetwork},
    {0x64400000, 10, AddressScope::sharedAddressSpace},
    {0x7F000000, 8, AddressScope::loopback},
    {0xA9FE0000, 16, AddressScope::linkLocal},
    {0xAC100000, 12, AddressScope::privateNetwork},
    {0xC0000000, 24, AddressScope::reserved},
    {0xC0000200, 24, AddressScope::documentation},
    {0xC0586300, 24, AddressScope::reserved},  // the retired 6to4 relay anycast
    {0xC0A80000, 16, AddressScope::privateNetwork},
    {0xC6120000, 15, AddressScope::reserved},  // benchmarking
    {0xC6336400, 24, AddressScope::documentation},
    {0xCB007100, 24, AddressScope::documentation},
    {0xE0000000, 4, AddressScope::multicast},
    {0xFFFFFFFF, 32, AddressScope::broadcast},
    {0xF0000000, 4, AddressScope::reserved},
};

// From the IANA IPv6 special-purpose registry; whatever lies outside 2000::/3 is not yet
// global unicast at all. The IPv4-carrying forms are handled before this table.
constexpr IPv6Range kIPv6Ranges[] = {
    {0, 0, 128, AddressScope::unspecified},
    {0, 1, 128, AddressScope::loopback},
    {0, 0, 96, AddressScope::reserved},                   // deprecated IPv4-compatible
    {0x0064FF9B00010000, 0, 48, AddressScope::reserved},  // local-use NAT64
    {0x0100000000000000, 0, 64, AddressScope::reserved},  // discard-only
    {0x20010DB800000000, 0, 32, AddressScope::documentation},
    {0x2001000000000000, 0, 23, AddressScope::reserved},  // Teredo, benchmarking, ORCHID...
    {0x2002000000000000, 0, 16, AddressScope::reserved},  // 6to4 tunnels to any IPv4 address
    {0x3FFF000000000000, 0, 20, AddressScope::documentation},
    {0xFC00000000000000, 0, 7, AddressScope::uniqueLocal},
    {0xFE80000000000000, 0, 10, AddressScope::linkLocal},
    {0xFEC0000000000000, 0, 10, AddressScope::privateNetwork},  // deprecated site-local
    {0xFF00000000000000, 0, 8, AddressScope::multicast},
};

// The first `bits` bits of a 64-bit half set, the rest clear.
std::uint64_t mask(int bits) { return bits <= 0 ? 0 : bits >= 64 ? ~0ull : ~0ull << (64 - bits); }

bool contains(const IPv4Range& range, std::uint32_t address) {
  const std::uint32_t bits = range.bits == 0 ? 0 : ~std::uint32_t{0} << (32 - range.bits);
  return (address & bits) == range.prefix;
}

bool contains(const IPv6Range& range, std::uint64_t high, std::uint64_t low) {
  return (high & mask(range.bits)) == range.high && (low & mask(range.bits - 64)) == range.low;
}

AddressScope scopeOfIPv4(std::uint32_t address) {
  for (const IPv4Range& range : kIPv4Ranges) {
    if (contains(range, address)) return range.scope;
  }
  return AddressScope::global;
}

AddressScope scopeOfIPv6(const unsigned char (&bytes)[16]) {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  for (int i = 0; i < 8; ++i) high = high << 8 | bytes[i];
  for (int i = 8; i < 16; ++i) low = low << 8 | bytes[i];
  const auto embedded = static_cast<std::uint32_t>(low);
  // Both reach the IPv4 address they carry: mapped ones directly, NAT64 through a translator.
  if (high == 0 && (low >> 32) == 0xFFFF) return scopeOfIPv4(embedded);
  if (high == 0x0064FF9B00000000 && (low >> 32) == 0) return scopeOfIPv4(embedded);
  for (const IPv6Range& range : kIPv6Ranges) {
    if (contains(range, high, low)) return range.scope;
  }
  if ((high >> 61) != 0b001) return AddressScope::reserved;
  return AddressScope::global;
}

// "[fe80::1%eth0]" -> "fe80::1": brackets of an address in a URL, and a zone index.
std::string bareAddress(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text.substr(0, text.find('%')));
}

}  // namespace

std::optional<AddressScope> addressScope(std::string_view numericAddress) {
  const std::string text = bareAddress(numericAddress);
  in_addr ipv4{};
  if (inet_pton(AF_INET, text.c_str(), &ipv4) == 1) return scopeOfIPv4(ntohl(ipv4.s_addr));
  in6_addr ipv6{};
  if (inet_pton(AF_INET6, text.c_str(), &ipv6) == 1) return scopeOfIPv6(ipv6.s6_addr);
  return std::nullopt;
}

std::string_view describe(AddressScope scope) {
  switch (scope) {
    case AddressScope::global:
      return "a public address";
    case AddressScope::unspecified:
      return "an unspecified address";
    case AddressScope::loopback:
      return "a loopback address";
    case AddressScope::privateNetwork:
      return "a private network address";
    case AddressScope::sharedAddressSpace:
      return "a carrier-grade NAT address";
    case AddressScope::linkLocal:
      return "a link-local address";
    case AddressScope::uniqueLocal:
      return "a unique local address";
    case AddressScope::multicast:
      return "a multicast address";
    case AddressScope::broadcast:
      return "the broadcast address";
    case AddressScope::documentation:
      return "a documentation address";
    case AddressScope::reserved:
      break;
  }
  return "a reserved address";
}

}  // namespace platform::net
