#include "platform/dispatch/RepeatingTimer.h"

#include <algorithm>
#include <cassert>

#include "platform/dispatch/MainQueue.h"

namespace platform::dispatch {
namespace {

constexpr Clock::Duration kShortestInterval = std::chrono::milliseconds(1);

}  // namespace

struct RepeatingTimer::State {
  Task tick;
  Clock::Duration interval{};
  Clock::TimePoint nextDue{};
  bool valid = true;

  static void schedule(const std::shared_ptr<State>& state) {
    MainQueue::shared().scheduleAt(
        state->nextDue,
        [weak = std::weak_ptr(state)] {
          // Held for the whole tick: the tick may destroy the timer and its owner.
          if (auto state = weak.lock()) fire(state);
        },
        nullptr);
  }

  static void fire(const std::shared_ptr<State>& state) {
    if (!state->valid) return;
    state->tick();
    if (!state->valid) return;
    state->nextDue =
        nextTickAfter(state->nextDue, state->interval, MainQueue::shared().clock().now());
    schedule(state);
  }

  // Ticks stay on whole intervals from the start; ticks missed while the loop was busy are
  // skipped rather than run in a burst.
  static Clock::TimePoint nextTickAfter(Clock::TimePoint last, Clock::Duration interval,
                                        Clock::TimePoint now) {
    const auto next = last + interval;
    if (next > now) return next;
    return last + interval * ((now - last) / interval + 1);
  }
};

RepeatingTimer::~RepeatingTimer() { invalidate(); }

void RepeatingTimer::start(double intervalSeconds, Task tick) {
  assert(MainQueue::shared().isMainThread() && "timers run on the main thread only");
  invalidate();
  state_ = std::make_shared<State>();
  state_->tick = std::move(tick);
  state_->interval = std::max(Clock::seconds(intervalSeconds), kShortestInterval);
  state_->nextDue = MainQueue::shared().clock().now() + state_->interval;
  State::schedule(state_);
}

void RepeatingTimer::invalidate() {
  assert((!state_ || MainQueue::shared().isMainThread()) && "timers run on the main thread only");
  if (state_) state_->valid = false;
  state_.reset();
}

bool RepeatingTimer::isValid() const { return state_ && state_->valid; }

}  // namespace platform::dispatch
