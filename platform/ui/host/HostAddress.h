// Where a running browser host can be reached, and the addresses made from that: the one
// place that spells the host's address forms, so no caller re-spells routes or token rules.
//
//   auto host = HostAddress::parse(line);            // "http://127.0.0.1:PORT/?token=TOKEN"
//   host->pageAddress();                             // "http://127.0.0.1:PORT/TOKEN/"
//   sendOpenURL(*host, "ombrirecipes://recipe/A01"); // as if the page had opened it
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"

namespace platform::ui::host {

struct HostAddress {
  int port = 0;
  std::string token;
  bool operator==(const HostAddress&) const = default;

  // The address a host prints; nothing for any other text, or a port or token out of form.
  static std::optional<HostAddress> parse(std::string_view printed);
  // "http://127.0.0.1:PORT/?token=TOKEN", the address to open, which leads to the page.
  std::string printed() const;
  // "http://127.0.0.1:PORT/TOKEN/", the page's own address.
  std::string pageAddress() const;
  // The page's address of `route` ("open-url").
  std::string routeAddress(std::string_view route) const;
};

// Hands `url` to the program behind the host, as its page does with /open-url; waits at most
// `timeoutSeconds`. Fails, saying why, when nothing answers there or the host refuses it. The
// token never appears in the description.
Expected<void, std::string> sendOpenURL(const HostAddress& host, const std::string& url,
                                        double timeoutSeconds = 5);

}  // namespace platform::ui::host
