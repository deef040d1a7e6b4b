/*
 * Picks the timeline entry to show and the time of the next request without trusting the entries
 * to be sorted by date.
 */
#include "platform/device/TimelineSchedule.h"

#include <algorithm>

namespace platform::device {

std::optional<std::size_t> shownEntryIndex(const std::vector<widgetkit::TimelineEntry>& entries,
                                           TimePoint now) {
  // Entries are in date order by the protocol, but a plug-in may break it: look at them all.
  std::optional<std::size_t> shown;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // `>=` lets the later of equally dated entries win. With dates 10, 30, 20 and now 25, index 0
    // is taken, 30 is skipped, and 20 replaces 10, giving index 2.
    if (entries[i].date <= now && (!shown || entries[i].date >= entries[*shown].date)) shown = i;
  }
  return shown;
}

std::optional<TimePoint> nextTimelineRequest(const widgetkit::Timeline& timeline,
                                             TimePoint requestedAt) {
  TimePoint earliest = requestedAt + kMinimumRequestInterval;
  switch (timeline.policy.type) {
    case widgetkit::ReloadPolicy::Type::never:
      return std::nullopt;
    case widgetkit::ReloadPolicy::Type::after:
      return std::max(timeline.policy.date, earliest);
    case widgetkit::ReloadPolicy::Type::atEnd: {
      if (timeline.entries.empty()) return earliest;
      // The latest date is used, not the last element, since order is not trusted.
      auto last = std::ranges::max(timeline.entries, {}, &widgetkit::TimelineEntry::date).date;
      return std::max(last, earliest);
    }
  }
  return std::nullopt;
}

}  // namespace platform::device
