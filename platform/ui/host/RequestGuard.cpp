/*
 * Holds the launch token, plus the two accepted Host values and Origins built from the port. Each
 * request is judged in a fixed order: Host, Sec-Fetch-Site, Origin for non-GET requests, the token
 * in the first path segment, then the printed address. The first failing test decides the verdict,
 * so a request with a wrong Host is reported as wrongHost even when it also lacks the token. route
 * only cuts a prefix of the token's length, so it is meaningful only after check has returned
 * allowed.
 */
#include "platform/ui/host/RequestGuard.h"

#include <algorithm>
#include <cctype>

#include "platform/base/AsciiText.h"

namespace platform::ui::host {
namespace {

// The first segment of a path "/<segment>/rest" or "/<segment>".
std::string_view firstSegment(std::string_view path) {
  // A path without a leading slash has no segment; "/abc/x" gives "abc", and "/abc" also gives
  // "abc" because find returns npos.
  if (!path.starts_with('/')) return {};
  path.remove_prefix(1);
  return path.substr(0, path.find('/'));
}

}  // namespace

RequestGuard::RequestGuard(AccessToken token, int port)
    : token_(std::move(token)),
      hosts_{"127.0.0.1:" + std::to_string(port), "localhost:" + std::to_string(port)},
      origins_{"http://" + hosts_[0], "http://" + hosts_[1]} {}

RequestVerdict RequestGuard::check(const HostRequest& request) const {
  if (!hasOwnHost(request)) return RequestVerdict::wrongHost;
  if (comesFromAnotherSite(request)) return RequestVerdict::foreignSite;
  if (request.method != "GET" && hasForeignOrigin(request)) return RequestVerdict::foreignOrigin;
  if (isUnderToken(request)) return RequestVerdict::allowed;
  if (isPrintedAddress(request)) return RequestVerdict::printedAddress;
  return RequestVerdict::missingToken;
}

std::string_view RequestGuard::route(const HostRequest& request) const {
  std::string_view path = request.path();
  // Drops the slash and the token; min keeps substr in range. With token "abc", "/abc/events"
  // gives "/events" and "/abc" gives "".
  return path.substr(std::min(path.size(), 1 + token_.text().size()));
}

bool RequestGuard::hasOwnHost(const HostRequest& request) const {
  // A missing or repeated Host is refused outright, so the lookup below always has a value.
  if (request.headerCount("Host") != 1) return false;
  std::string_view host = *request.header("Host");
  return std::ranges::any_of(
      hosts_, [&](const std::string& own) { return equalsIgnoringAsciiCase(host, own); });
}

bool RequestGuard::isUnderToken(const HostRequest& request) const {
  return token_.matches(firstSegment(request.path()));
}

bool RequestGuard::isPrintedAddress(const HostRequest& request) const {
  if (request.method != "GET" || request.path() != "/") return false;
  auto token = request.queryParameter(kTokenParameter);
  return token && token_.matches(*token);
}

// Browsers say who made a request; another port of this machine is the "same-site" but not
// the same origin, and that is exactly the neighbour to keep out.
bool RequestGuard::comesFromAnotherSite(const HostRequest& request) const {
  // An absent header passes; a repeated one counts as foreign.
  if (request.headerCount("Sec-Fetch-Site") == 0) return false;
  if (request.headerCount("Sec-Fetch-Site") > 1) return true;
  std::string_view site = *request.header("Sec-Fetch-Site");
  return !equalsIgnoringAsciiCase(site, "same-origin") && !equalsIgnoringAsciiCase(site, "none");
}

bool RequestGuard::hasForeignOrigin(const HostRequest& request) const {
  // Every Origin field is checked, not just the first, so a foreign Origin next to an own one is
  // still caught; no Origin at all passes.
  for (const auto& field : request.headers) {
    if (!equalsIgnoringAsciiCase(field.first, "Origin")) continue;
    bool own = std::ranges::any_of(origins_, [&](const std::string& candidate) {
      return equalsIgnoringAsciiCase(field.second, candidate);
    });
    if (!own) return true;
  }
  return false;
}

}  // namespace platform::ui::host
