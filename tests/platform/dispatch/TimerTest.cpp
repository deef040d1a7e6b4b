/*
 * Checks RepeatingTimer and Lifetime against the shared main queue and a ManualClock. The
 * fixture's advance moves time in steps and runs the due tasks after each step, so ticks fire only
 * as the test moves the clock. The tests cover tick counts at a 0.1 s interval, a late loop that
 * fires once, invalidation from outside and from inside a tick, a delayed task that freezes a
 * timer, an owner's destruction cancelling its timer and guarded tasks, and restarting a timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Lifetime.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/RepeatingTimer.h"

namespace platform::dispatch {
namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { queue.bind(clock); }

  // Steps the clock in `steps` equal parts, driving the main queue after each.
  void advance(double seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      // The number of steps matters: one big advance lets a late timer fire only once, while 29
      // steps of 0.1 s give 29 ticks.
      clock->advance(seconds / steps);
      queue.runUntilIdle();
    }
  }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  MainQueue& queue = MainQueue::shared();
};

TEST_F(TimerTest, TicksThirtyTimesOverThreeSecondsAtATenthOfASecond) {
  RepeatingTimer timer;
  int ticks = 0;
  timer.start(0.1, [&] { ++ticks; });

  // Half an interval is not yet due; the second half reaches 0.1 s and gives the first tick.
  advance(0.05);
  EXPECT_EQ(ticks, 0);
  advance(0.05);
  EXPECT_EQ(ticks, 1);
  // 29 more steps of 0.1 s give 29 more ticks, so there are 30 by 3.0 s.
  advance(2.9, 29);
  EXPECT_EQ(ticks, 30);
  EXPECT_TRUE(timer.isValid());
}

TEST_F(TimerTest, LateLoopFiresOnceAndKeepsToWholeIntervals) {
  RepeatingTimer timer;
  int ticks = 0;
  timer.start(0.1, [&] { ++ticks; });

  // Ten intervals pass at once, yet the timer fires only once instead of catching up; its next due
  // time stays on the 0.1 s grid at 1.1, so 0.05 s more gives the second tick.
  advance(1.05);
  EXPECT_EQ(ticks, 1);
  advance(0.05);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, InvalidationStopsTicksFromOutsideAndFromInsideTheTick) {
  RepeatingTimer fromOutside;
  RepeatingTimer fromInside;
  int outsideTicks = 0;
  int insideTicks = 0;
  fromOutside.start(0.1, [&] { ++outsideTicks; });
  fromInside.start(0.1, [&] {
    // Invalidating from inside its own tick stops any later ticks, so the fifth tick is the last
    // one.
    if (++insideTicks == 5) fromInside.invalidate();
  });

  // Three steps of 0.1 s give each timer three ticks before fromOutside is stopped.
  advance(0.3, 3);
  fromOutside.invalidate();
  advance(1.0, 10);

  EXPECT_EQ(outsideTicks, 3);
  EXPECT_EQ(insideTicks, 5);
  EXPECT_FALSE(fromOutside.isValid());
  EXPECT_FALSE(fromInside.isValid());
}

TEST_F(TimerTest, InvalidatedDelayedStepFreezesTheShuffleAndTheResultFollows) {
  // The random pick: shuffle every 0.1 s, stop at 3.0 s, show the result 1.0 s later.
  RepeatingTimer shuffle;
  std::vector<std::string> steps;
  int ticks = 0;
  shuffle.start(0.1, [&] { ++ticks; });
  queue.asyncAfter(3.0, [&] {
    shuffle.invalidate();
    steps.push_back("frozen after " + std::to_string(ticks));
  });
  queue.asyncAfter(4.0, [&] { steps.push_back("result"); });

  advance(3.0, 30);
  // Kept so the check below can show that no tick arrives during the second after the freeze.
  const int ticksWhenFrozen = ticks;
  advance(1.0, 10);

  EXPECT_EQ(ticks, ticksWhenFrozen);
  // Ticks at 0.1 … 2.9 s; at 3.0 s the freeze, asked first, runs before the thirtieth tick.
  EXPECT_EQ(ticksWhenFrozen, 29);
  EXPECT_EQ(steps.back(), "result");
  EXPECT_EQ(steps.size(), 2u);
}

// Stands for an owner whose timer and Lifetime end with it; ticks points outside the object so the
// count outlives it.
struct ShuffleScreen {
  int* ticks;
  RepeatingTimer timer;
  Lifetime lifetime;
};

TEST_F(TimerTest, DestroyingTheOwnerCancelsItsTimerAndGuardedTasks) {
  int ticks = 0;
  bool guardedStepRan = false;
  auto screen = std::make_unique<ShuffleScreen>();
  screen->ticks = &ticks;
  screen->timer.start(0.1, [s = screen.get()] { ++*s->ticks; });
  // guard wraps the task so that it does nothing once lifetime has ended.
  queue.asyncAfter(1.0, screen->lifetime.guard([&] { guardedStepRan = true; }));

  advance(0.2, 2);
  // Ending the screen at 0.2 s, after two ticks, ends its timer and lifetime before the guarded
  // task is due at 1.0 s.
  screen.reset();
  advance(2.0, 20);

  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(guardedStepRan);
}

TEST_F(TimerTest, TickMayDestroyItsOwnTimer) {
  auto screen = std::make_unique<ShuffleScreen>();
  int ticks = 0;
  screen->ticks = &ticks;
  screen->timer.start(0.1, [&] {
    ++ticks;
    // Destroys the timer from inside its own tick; nothing may tick after that, so the count stays
    // at 1.
    screen.reset();
  });
  advance(0.5, 5);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, RestartingReplacesTheEarlierSchedule) {
  RepeatingTimer timer;
  std::vector<std::string> ticks;
  timer.start(0.1, [&] { ticks.push_back("fast"); });
  // The second start replaces the 0.1 s schedule, so one second brings a single slow tick and no
  // fast ones.
  timer.start(1.0, [&] { ticks.push_back("slow"); });
  advance(1.0, 10);
  EXPECT_EQ(ticks, std::vector<std::string>{"slow"});
}

}  // namespace
}  // namespace platform::dispatch
