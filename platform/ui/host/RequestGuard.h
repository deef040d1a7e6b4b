// Decides whether a request to the browser host may be served, before its body is read. The
// per-launch token travels in the address only: the page lives under /<token>/ and every
// address it uses is relative to that, so no cookie (which browsers share across ports) and
// no header carries it. The printed address /?token=<token> is the one way in from outside,
// and it only leads to the page's own address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/host/AccessToken.h"
#include "platform/ui/host/HostRequest.h"

namespace platform::ui::host {

enum class RequestVerdict {
  allowed,         // a request under /<token>/
  printedAddress,  // GET /?token=<token>: to be sent on to /<token>/
  wrongHost,       // Host is not 127.0.0.1:<port> or localhost:<port>
  missingToken,    // no valid token in the address
  foreignSite,     // Sec-Fetch-Site says another site or origin sent it
  foreignOrigin,   // a request other than GET whose Origin is not the host's own
};

class RequestGuard {
 public:
  static constexpr std::string_view kTokenParameter = "token";

  RequestGuard(AccessToken token, int port);

  RequestVerdict check(const HostRequest& request) const;

  // The path of an allowed request below /<token>, e.g. "/events" or "/" for the page; ""
  // when the request named /<token> without its slash.
  std::string_view route(const HostRequest& request) const;
  // "/<token>/", the page's own address.
  std::string pagePath() const { return "/" + token_.text() + "/"; }
  // "http://127.0.0.1:<port>".
  const std::string& origin() const { return origins_[0]; }
  const AccessToken& token() const { return token_; }

 private:
  bool hasOwnHost(const HostRequest& request) const;
  bool isUnderToken(const HostRequest& request) const;
  bool isPrintedAddress(const HostRequest& request) const;
  bool comesFromAnotherSite(const HostRequest& request) const;
  bool hasForeignOrigin(const HostRequest& request) const;

  AccessToken token_;
  std::string hosts_[2];
  std::string origins_[2];
};

}  // namespace platform::ui::host
