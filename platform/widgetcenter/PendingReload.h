// One widget kind whose timelines the app asked to reload, as the device shell reads it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform::widgetcenter {

struct PendingReload {
  std::string kind;
  std::int64_t count = 0;  // requests since the device last took them
  std::chrono::system_clock::time_point lastRequested;
  bool operator==(const PendingReload&) const = default;
};

}  // namespace platform::widgetcenter
