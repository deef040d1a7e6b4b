// The source of time for the main queue's delayed tasks and timers. Production code uses
// SystemClock; tests bind the main queue to a ManualClock and advance it, so that no test
// waits for a real second to pass.
#pragma once

#include <chrono>

namespace platform::dispatch {

class Clock {
 public:
  // Monotonic: never jumps with wall-clock changes.
  using Duration = std::chrono::nanoseconds;
  using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;

  // Seconds as a duration, rounded to the nearest nanosecond so that ten 0.1-second steps make
  // exactly one second.
  static Duration seconds(double seconds);
};

}  // namespace platform::dispatch
