/*
 * Checks the two schedule functions on hand-built timelines of date-only entries: which entry
 * shows at a given moment, and when the next timeline request falls under each reload policy.
 */
#include <gtest/gtest.h>

#include "platform/device/TimelineSchedule.h"

namespace platform::device {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using widgetkit::ReloadPolicy;
using widgetkit::Timeline;
using widgetkit::TimelineEntry;

const TimePoint kNow = TimePoint(seconds(1'800'000'000));

Timeline timelineAt(std::vector<TimePoint> dates, ReloadPolicy policy) {
  Timeline timeline{.entries = {}, .policy = policy};
  for (auto date : dates) timeline.entries.push_back(TimelineEntry::dateOnly(date));
  return timeline;
}

TEST(TimelineSchedule, ShowsTheLastEntryWhoseDateHasPassed) {
  struct Case {
    const char* name;
    std::vector<TimePoint> dates;
    std::optional<std::size_t> shown;
  };
  // Entries dated after now are skipped, and an entry dated exactly now counts as passed. In "out
  // of order" both earlier entries have passed and −1 h wins over −5 h, so the choice goes by
  // latest date, not by position in the list.
  std::vector<Case> cases = {
      {"none yet", {kNow + hours(1)}, std::nullopt},
      {"empty", {}, std::nullopt},
      {"exactly now", {kNow}, 0},
      {"five midnights, second passed",
       {kNow - hours(30), kNow - hours(6), kNow + hours(18), kNow + hours(42), kNow + hours(66)},
       1},
      {"out of order", {kNow - hours(1), kNow - hours(5), kNow + hours(1)}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownEntryIndex(timelineAt(c.dates, ReloadPolicy::never()).entries, kNow), c.shown)
        << c.name;
  }
}

TEST(TimelineSchedule, AsksAgainAsThePolicySaysButNeverSoonerThanTheMinimum) {
  struct Case {
    const char* name;
    Timeline timeline;
    std::optional<TimePoint> next;
  };
  // No request may come sooner than now plus kMinimumRequestInterval. The "after five minutes"
  // case is kept as given, so that interval is at most 300 s.
  TimePoint floor = kNow + kMinimumRequestInterval;
  // atEnd asks at the last entry's date, +96 h here, and falls back to the floor when that date is
  // now or there are no entries. The never policy gives no request at all.
  std::vector<Case> cases = {
      {"never", timelineAt({kNow}, ReloadPolicy::never()), std::nullopt},
      {"at end of five days", timelineAt({kNow, kNow + hours(96)}, ReloadPolicy::atEnd()),
       kNow + hours(96)},
      {"at end of an entry dated now", timelineAt({kNow}, ReloadPolicy::atEnd()), floor},
      {"at end of nothing", timelineAt({}, ReloadPolicy::atEnd()), floor},
      {"after five minutes", timelineAt({kNow}, ReloadPolicy::after(kNow + seconds(300))),
       kNow + seconds(300)},
      {"after a past date", timelineAt({kNow}, ReloadPolicy::after(kNow - hours(1))), floor},
  };
  for (const auto& c : cases) EXPECT_EQ(nextTimelineRequest(c.timeline, kNow), c.next) << c.name;
}

}  // namespace
}  // namespace platform::device
