// What the server answered to a request: status, final address after redirects, and the
// header fields of the final response in the order received.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

struct HttpResponse {
  long statusCode = 0;
  std::string url;  // the address of the final response, after redirects
  std::vector<std::pair<std::string, std::string>> headers;

  // The first header field named `name` (compared without regard to case); nothing if absent.
  std::optional<std::string> header(std::string_view name) const;
};

}  // namespace platform::net
