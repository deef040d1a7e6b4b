/*
 * Checks addressScope, which classifies a numeric IPv4 or IPv6 address given as text into its
 * scope and gives nullopt for anything else. Many cases sit just inside and just outside a range
 * edge, so a change that widens or narrows a range fails here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/AddressScope.h"

namespace platform::net {
namespace {

TEST(AddressScopeTest, EveryNumericAddressFallsInItsRange) {
  const struct {
    const char* address;
    AddressScope scope;
  } cases[] = {
      {"93.184.216.34", AddressScope::global},
      {"8.8.8.8", AddressScope::global},
      {"1.1.1.1", AddressScope::global},
      {"0.0.0.0", AddressScope::unspecified},
      {"0.1.2.3", AddressScope::unspecified},
      {"127.0.0.1", AddressScope::loopback},
      {"127.255.255.254", AddressScope::loopback},
      {"10.0.0.1", AddressScope::privateNetwork},
      {"172.16.0.1", AddressScope::privateNetwork},
      {"172.31.255.255", AddressScope::privateNetwork},
      {"172.32.0.1", AddressScope::global},
      {"172.15.255.255", AddressScope::global},
      {"192.168.1.1", AddressScope::privateNetwork},
      {"100.64.0.1", AddressScope::sharedAddressSpace},
      {"100.127.255.255", AddressScope::sharedAddressSpace},
      {"100.128.0.1", AddressScope::global},
      {"169.254.169.254", AddressScope::linkLocal},
      {"192.0.0.8", AddressScope::reserved},
      {"192.0.2.1", AddressScope::documentation},
      {"198.51.100.7", AddressScope::documentation},
      {"203.0.113.9", AddressScope::documentation},
      {"198.18.0.1", AddressScope::reserved},
      {"198.19.255.255", AddressScope::reserved},
      {"198.20.0.1", AddressScope::global},
      {"192.88.99.1", AddressScope::reserved},
      {"224.0.0.1", AddressScope::multicast},
      {"239.255.255.250", AddressScope::multicast},
      {"240.0.0.1", AddressScope::reserved},
      {"255.255.255.254", AddressScope::reserved},
      {"255.255.255.255", AddressScope::broadcast},
      {"2606:4700::1111", AddressScope::global},
      {"2a00:1450:4001:82b::200e", AddressScope::global},
      {"::", AddressScope::unspecified},
      {"::1", AddressScope::loopback},
      {"[::1]", AddressScope::loopback},
      {"fe80::1", AddressScope::linkLocal},
      {"fe80::1%eth0", AddressScope::linkLocal},
      {"febf::1", AddressScope::linkLocal},
      {"fec0::1", AddressScope::privateNetwork},
      {"fc00::1", AddressScope::uniqueLocal},
      {"fd12:3456::1", AddressScope::uniqueLocal},
      {"ff02::1", AddressScope::multicast},
      {"2001:db8::1", AddressScope::documentation},
      {"3fff::1", AddressScope::documentation},
      {"2001::1", AddressScope::reserved},         // Teredo
      {"2001:2::1", AddressScope::reserved},       // benchmarking
      {"2002:7f00:1::1", AddressScope::reserved},  // 6to4 carrying 127.0.0.1
      {"100::1", AddressScope::reserved},
      {"64:ff9b:1::1", AddressScope::reserved},
      {"4000::1", AddressScope::reserved},  // outside 2000::/3
      {"::ffff:127.0.0.1", AddressScope::loopback},
      {"::ffff:10.1.2.3", AddressScope::privateNetwork},
      {"::ffff:169.254.169.254", AddressScope::linkLocal},
      {"::ffff:0.0.0.0", AddressScope::unspecified},
      {"::ffff:8.8.8.8", AddressScope::global},
      {"64:ff9b::127.0.0.1", AddressScope::loopback},
      {"64:ff9b::192.168.0.1", AddressScope::privateNetwork},
      {"64:ff9b::8.8.8.8", AddressScope::global},
      {"::127.0.0.1", AddressScope::reserved},  // deprecated IPv4-compatible
      {"::8.8.8.8", AddressScope::reserved},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addressScope(c.address), c.scope) << c.address;
  }
}

TEST(AddressScopeTest, TextThatIsNoStandardNumericAddressHasNoScope) {
  // Only the standard dotted form is read, so each of these gives nullopt: integer, hexadecimal
  // and shortened IPv4 spellings, a trailing dot, a port, an unclosed bracket, an octet over 255
  // and trailing space.
  for (const char* text :
       {"", "localhost", "example.com", "2130706433", "0x7f000001", "127.1", "127.0.0.1.",
        "127.0.0.1:80", "[127.0.0.1", "::ffff:127.0.0.256", "1.2.3.4 "}) {
    EXPECT_EQ(addressScope(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace platform::net
