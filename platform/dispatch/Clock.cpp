/*
 * Turns seconds into the clocks' nanosecond durations and gives each clock its time: SystemClock
 * reads the steady clock, and ManualClock reports only what its advance calls have added.
 */
#include "platform/dispatch/Clock.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/SystemClock.h"

namespace platform::dispatch {

Clock::Duration Clock::seconds(double seconds) {
  // About 31 years: longer than any process lives, and far from overflowing a time point.
  constexpr double kLongestSeconds = 1e9;
  // NaN passes through clamp unchanged, so it is turned into zero first.
  if (std::isnan(seconds)) return Duration::zero();
  seconds = std::clamp(seconds, -kLongestSeconds, kLongestSeconds);
  return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}

Clock::TimePoint SystemClock::now() const {
  return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

std::shared_ptr<SystemClock> SystemClock::shared() {
  static const auto clock = std::make_shared<SystemClock>();
  return clock;
}

Clock::TimePoint ManualClock::now() const { return TimePoint(Duration(elapsed_.load())); }

void ManualClock::advance(double seconds) {
  // Zero, negative and NaN steps are ignored, so time never runs backward; advance(0.1) adds
  // 100000000 nanoseconds.
  if (seconds > 0) elapsed_.fetch_add(Clock::seconds(seconds).count());
}

}  // namespace platform::dispatch
