// Decides whether a request may reach the browser host: it must name the host's own loopback
// address in Host (so a rebound DNS name cannot), carry the per-launch token, and, for a POST,
// come from the host's own page when it says where it comes from.
//
// Where the token may stand: the "token" query parameter of the page itself (GET /, the printed
// address), then the HttpOnly cookie that page sets, or the X-Ombri-Token header.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

#include "platform/ui/host/AccessToken.h"

namespace platform::ui::host {

enum class RequestVerdict {
  allowed,
  wrongHost,      // Host is not 127.0.0.1:<port> or localhost:<port>
  missingToken,   // no valid token in any allowed place
  foreignOrigin,  // a POST whose Origin is not the host's own
};

class RequestGuard {
 public:
  static constexpr std::string_view kTokenHeader = "X-Ombri-Token";
  static constexpr std::string_view kTokenParameter = "token";

  RequestGuard(AccessToken token, int port);

  RequestVerdict check(const httplib::Request& request) const;

  // The cookie carries the port in its name: cookies are shared by every port of a host, and
  // two hosts on one machine must not overwrite each other's token.
  const std::string& cookieName() const { return cookieName_; }
  // The Set-Cookie value that hands the token to the page.
  std::string setCookieValue() const;
  // "http://127.0.0.1:<port>".
  const std::string& origin() const { return origins_[0]; }
  const AccessToken& token() const { return token_; }

 private:
  bool hasOwnHost(const httplib::Request& request) const;
  bool carriesToken(const httplib::Request& request) const;
  bool cookieMatches(std::string_view cookieHeader) const;
  bool hasForeignOrigin(const httplib::Request& request) const;

  AccessToken token_;
  std::string hosts_[2];
  std::string origins_[2];
  std::string cookieName_;
};

}  // namespace platform::ui::host
