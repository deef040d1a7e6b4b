// A timer that calls back on the main run loop every `interval` seconds until invalidated. Make
// it a member of the object it calls back: destroying the owner destroys the timer, which
// cancels it. Main thread only (checked in debug builds).
//
//   class RandomRecipeView {
//     void startShuffle() { shuffleTimer_.start(0.1, [this] { showNextCandidate(); }); }
//     void freeze() { shuffleTimer_.invalidate(); }
//     platform::dispatch::RepeatingTimer shuffleTimer_;
//   };
//
// Ticks fall on the start time plus whole intervals of the main queue's clock. A tick that is
// late by more than one interval is not made up: the timer fires once and continues on the
// next whole interval, as run-loop timers do.
#pragma once

#include <memory>

#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class RepeatingTimer {
 public:
  RepeatingTimer() = default;
  ~RepeatingTimer();
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

  // Starts ticking, first after one interval; a timer already running is invalidated first.
  // Intervals under a millisecond count as one millisecond.
  void start(double intervalSeconds, Task tick);

  // Stops the timer; no tick runs afterwards, even one already due. Safe to call from the
  // timer's own tick and on a timer that never started.
  void invalidate();

  bool isValid() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::dispatch
