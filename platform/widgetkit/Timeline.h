// A provider's timeline: its entries in date order and when to ask for the next one.
#pragma once

#include <vector>

#include "platform/widgetkit/ReloadPolicy.h"
#include "platform/widgetkit/TimelineEntry.h"

namespace platform::widgetkit {

struct Timeline {
  std::vector<TimelineEntry> entries;
  ReloadPolicy policy;
  bool operator==(const Timeline&) const = default;
};

}  // namespace platform::widgetkit
