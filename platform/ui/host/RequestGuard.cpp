#include "platform/ui/host/RequestGuard.h"

#include <algorithm>
#include <cctype>

namespace platform::ui::host {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

RequestGuard::RequestGuard(AccessToken token, int port)
    : token_(std::move(token)),
      hosts_{"127.0.0.1:" + std::to_string(port), "localhost:" + std::to_string(port)},
      origins_{"http://" + hosts_[0], "http://" + hosts_[1]},
      cookieName_("ombri_token_" + std::to_string(port)) {}

RequestVerdict RequestGuard::check(const httplib::Request& request) const {
  if (!hasOwnHost(request)) return RequestVerdict::wrongHost;
  if (!carriesToken(request)) return RequestVerdict::missingToken;
  if (request.method != "GET" && request.method != "HEAD" && hasForeignOrigin(request)) {
    return RequestVerdict::foreignOrigin;
  }
  return RequestVerdict::allowed;
}

std::string RequestGuard::setCookieValue() const {
  return cookieName_ + "=" + token_.text() + "; Path=/; HttpOnly; SameSite=Strict";
}

bool RequestGuard::hasOwnHost(const httplib::Request& request) const {
  if (request.get_header_value_count("Host") != 1) return false;
  std::string host = request.get_header_value("Host");
  return std::ranges::any_of(hosts_,
                             [&](const std::string& own) { return equalsIgnoringCase(host, own); });
}

bool RequestGuard::carriesToken(const httplib::Request& request) const {
  if (request.has_header(std::string(kTokenHeader)) &&
      token_.matches(request.get_header_value(std::string(kTokenHeader)))) {
    return true;
  }
  for (std::size_t i = 0; i < request.get_header_value_count("Cookie"); ++i) {
    if (cookieMatches(request.get_header_value("Cookie", i))) return true;
  }
  // Only the page itself takes the token from its address: that is the address printed at
  // start, and the page hands the token on in the cookie.
  return request.method == "GET" && request.path == "/" &&
         request.has_param(std::string(kTokenParameter)) &&
         token_.matches(request.get_param_value(std::string(kTokenParameter)));
}

bool RequestGuard::cookieMatches(std::string_view cookieHeader) const {
  while (!cookieHeader.empty()) {
    std::size_t end = cookieHeader.find(';');
    std::string_view pair = trimmed(cookieHeader.substr(0, end));
    std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == cookieName_ &&
        token_.matches(pair.substr(equals + 1))) {
      return true;
    }
    if (end == std::string_view::npos) break;
    cookieHeader.remove_prefix(end + 1);
  }
  return false;
}

bool RequestGuard::hasForeignOrigin(const httplib::Request& request) const {
  for (std::size_t i = 0; i < request.get_header_value_count("Origin"); ++i) {
    std::string origin = request.get_header_value("Origin", i);
    bool own = std::ranges::any_of(origins_, [&](const std::string& candidate) {
      return equalsIgnoringCase(origin, candidate);
    });
    if (!own) return true;
  }
  return false;
}

}  // namespace platform::ui::host
