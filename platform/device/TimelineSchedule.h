// The device's rules for following a widget's timeline: which entry shows now and when to ask
// the plug-in for the next timeline.
//
//   if (auto shown = shownEntryIndex(timeline.entries, now)) draw(timeline.entries[*shown]);
//   std::optional<TimePoint> askAgain = nextTimelineRequest(timeline, now);
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/widgetkit/Timeline.h"

namespace platform::device {

using TimePoint = std::chrono::system_clock::time_point;

// A timeline is asked again no sooner than this after the last request, so that a plug-in that
// answers `atEnd` with past dates (or `after` a past date) cannot keep the device busy.
inline constexpr std::chrono::seconds kMinimumRequestInterval{60};

// The last entry whose date has passed; nothing when none has.
std::optional<std::size_t> shownEntryIndex(const std::vector<widgetkit::TimelineEntry>& entries,
                                           TimePoint now);
// When to ask for a new timeline, for one received from a request made at `requestedAt`:
// `never` gives nothing, `atEnd` the last entry's date, `after` its date.
std::optional<TimePoint> nextTimelineRequest(const widgetkit::Timeline& timeline,
                                             TimePoint requestedAt);

}  // namespace platform::device
