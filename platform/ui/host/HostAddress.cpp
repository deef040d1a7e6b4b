#include "platform/ui/host/HostAddress.h"

#include <charconv>
#include <future>
#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"

namespace platform::ui::host {
namespace {

constexpr std::string_view kOrigin = "http://127.0.0.1:";
constexpr std::string_view kTokenMarker = "/?token=";

// The whole text must be the number, so "8080x", "0" and "70000" all give nothing.
std::optional<int> portNumber(std::string_view text) {
  int port = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

// Tokens are hex; the check keeps any other text out of the addresses made from one.
bool isTokenText(std::string_view token) {
  return !token.empty() && token.size() <= 256 &&
         token.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos;
}

}  // namespace

std::optional<HostAddress> HostAddress::parse(std::string_view printed) {
  if (!printed.starts_with(kOrigin)) return std::nullopt;
  printed.remove_prefix(kOrigin.size());
  // The first marker decides the split; a port part holding anything but digits then fails in
  // portNumber.
  std::size_t marker = printed.find(kTokenMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  auto port = portNumber(printed.substr(0, marker));
  std::string_view token = printed.substr(marker + kTokenMarker.size());
  if (!port || !isTokenText(token)) return std::nullopt;
  return HostAddress{*port, std::string(token)};
}

std::string HostAddress::printed() const {
  return std::string(kOrigin) + std::to_string(port) + std::string(kTokenMarker) + token;
}

std::string HostAddress::pageAddress() const {
  // The token becomes the first path segment, the form that the page's relative addresses resolve
  // under.
  return std::string(kOrigin) + std::to_string(port) + "/" + token + "/";
}

std::string HostAddress::routeAddress(std::string_view route) const {
  return pageAddress() + std::string(route);
}

Expected<void, std::string> sendOpenURL(const HostAddress& host, const std::string& url,
                                        double timeoutSeconds) {
  // A client of its own: the caller is a short command, and its request must not wait behind
  // anything else.
  net::HttpClient client;
  // The callback sets the promise on each of its three paths, so get() below returns once the
  // client calls back. The reference captures stay valid because this function waits for that.
  std::promise<Expected<void, std::string>> outcome;
  // Only the origin and port go into messages, which keeps the token out of any description.
  std::string app = std::string(kOrigin) + std::to_string(host.port);
  client.post({.url = host.routeAddress("open-url"), .timeoutSeconds = timeoutSeconds},
              {.contentType = "application/json", .bytes = nlohmann::json{{"url", url}}.dump()},
              [&](std::optional<std::string> body, std::optional<net::HttpResponse> response,
                  std::optional<net::NetError> error) {
                if (error) {
                  outcome.set_value(Unexpected("no running app answers at " + app + " (" +
                                               error->description + ")"));
                } else if (!response || response->statusCode != 204) {
                  outcome.set_value(Unexpected("the app refused the address (HTTP " +
                                               std::to_string(response ? response->statusCode : 0) +
                                               ": " + body.value_or("") + ")"));
                } else {
                  outcome.set_value({});
                }
              });
  return outcome.get_future().get();
}

}  // namespace platform::ui::host
