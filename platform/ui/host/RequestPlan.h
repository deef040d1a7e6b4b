// What the browser host does with a request once its header is in: refuse it unread, read its
// body into memory (within the connection's limit), or stream the body into a new file of its
// own (an upload), within a limit of its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "platform/ui/host/HostResponse.h"

namespace platform::ui::host {

struct RequestPlan {
  // Set: answer this and end the connection without reading the body.
  std::optional<HostResponse> refusal;
  // Non-empty: the body goes into this file, created new with mode 0600; the request then
  // carries its path. The file is removed when the body fails or passes `bodyFileBytes`.
  std::filesystem::path bodyFile;
  std::size_t bodyFileBytes = 0;

  static RequestPlan refuse(HostResponse response) { return {std::move(response), {}, 0}; }
  static RequestPlan readBody() { return {}; }
  static RequestPlan streamBodyTo(std::filesystem::path file, std::size_t maximumBytes) {
    return {std::nullopt, std::move(file), maximumBytes};
  }
};

}  // namespace platform::ui::host
