// A provider's timeline: its entries in date order and when the widget service asks again.
#pragma once

#include <vector>

#include "platform/widgetkit/ReloadPolicy.h"

namespace ombri {

template <class Entry>
struct WidgetTimeline {
  std::vector<Entry> entries;
  platform::widgetkit::ReloadPolicy policy;
};

}  // namespace ombri
