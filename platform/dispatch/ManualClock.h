// A clock that moves only when told to: tests advance it and then drive the main queue, and
// exactly the delayed tasks and timer ticks that became due run, in due order. Safe to read
// from any thread.
//
//   auto clock = std::make_shared<ManualClock>();
//   MainQueue::shared().bind(clock);
//   clock->advance(1.0);
//   MainQueue::shared().runUntilIdle();
#pragma once

#include <atomic>

#include "platform/dispatch/Clock.h"

namespace platform::dispatch {

class ManualClock final : public Clock {
 public:
  TimePoint now() const override;

  // Moves time forward; negative steps are ignored, so time never runs backwards.
  void advance(double seconds);

 private:
  std::atomic<Duration::rep> elapsed_{0};
};

}  // namespace platform::dispatch
