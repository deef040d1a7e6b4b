// One answer of the browser host: status, header fields and body. A plain value; the HTTP
// layer adds the length and the connection fields.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ui::host {

struct HostResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Non-empty: the body is this file, streamed from disk instead of `body`.
  std::filesystem::path bodyFile{};
  // Ends the connection after this answer, whatever the client asked for.
  bool closesConnection = false;
  // Called on the server's thread once the client has taken the whole answer.
  std::function<void()> onDelivered{};

  // A short plain-text answer ("Forbidden\n") that no cache keeps.
  static HostResponse text(int status, std::string_view text);

  void setHeader(std::string name, std::string value);
};

}  // namespace platform::ui::host
