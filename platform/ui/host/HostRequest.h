// One request to the browser host as the routes see it: method, target, header fields and
// body, with the few look-ups the routes need. A plain value; the HTTP layer fills it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ui::host {

struct HostRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as sent: path and query, e.g. "/TOKEN/image?url=..."
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::string body;
  // The file an upload's body was streamed into (see RequestPlan); empty otherwise. The route
  // that takes the request owns the file from then on.
  std::filesystem::path bodyFile{};

  // How many fields named `name` (any case) the request carries.
  std::size_t headerCount(std::string_view name) const;
  // The first field named `name` (any case); nothing when there is none.
  std::optional<std::string_view> header(std::string_view name) const;
  // The target before any "?".
  std::string_view path() const;
  // The first query parameter `name`, percent-decoded ("+" is a space); nothing when absent.
  std::optional<std::string> queryParameter(std::string_view name) const;
};

}  // namespace platform::ui::host
