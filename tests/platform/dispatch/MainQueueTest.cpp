/*
 * Drives the process-wide MainQueue by hand against a ManualClock. Each test binds the shared
 * queue to a fresh clock, posts immediate or delayed tasks, moves the clock forward and runs the
 * queue with runUntilIdle, runUntil or run. Delayed tasks become due only through clock->advance;
 * the real-time limits given to runUntil only guard against hangs. The tests cover posting order,
 * posts from other threads, which thread counts as main, cancellation, stopping run and shut-down
 * followed by rebinding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"

namespace platform::dispatch {
namespace {

// Real seconds, used only as a hang guard for runUntil; the tests that are expected to succeed end
// long before it.
constexpr double kGenerousRealTimeoutSeconds = 20.0;

class MainQueueTest : public ::testing::Test {
 protected:
  // Binding from the test's own thread is what makes isMainThread true there, and binding also
  // reopens the queue after a shutDown, as the last test shows.
  void SetUp() override { queue.bind(clock); }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // The same shared object in every test; only the clock is new after each SetUp.
  MainQueue& queue = MainQueue::shared();
  std::vector<std::string> ran;
};

TEST_F(MainQueueTest, RunsTasksInPostingOrderIncludingTasksPostedWhileRunning) {
  queue.async([&] {
    ran.push_back("first");
    queue.async([&] { ran.push_back("posted by first"); });
  });
  queue.async([&] { ran.push_back("second"); });

  // Three tasks run: the nested post is queued behind "second", so it runs after it, yet still
  // within this one runUntilIdle call.
  EXPECT_EQ(queue.runUntilIdle(), 3u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST_F(MainQueueTest, RunsTasksPostedFromBackgroundThreadsOnTheMainThreadInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kTasksPerThread = 200;
  std::vector<std::vector<int>> seen(kThreads);
  bool allOnMainThread = true;
  int total = 0;

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kTasksPerThread; ++i) {
        // Each task records its index in its poster's slot; only the main thread runs these tasks,
        // so seen and total need no lock.
        queue.async([&, t, i] {
          allOnMainThread = allOnMainThread && queue.isMainThread();
          seen[t].push_back(i);
          ++total;
        });
      }
    });
  }
  // Runs tasks on this thread until all 800 (4 × 200) have run or the real time limit passes,
  // while the posters may still be posting.
  const bool finished = queue.runUntil([&] { return total == kThreads * kTasksPerThread; },
                                       kGenerousRealTimeoutSeconds);
  for (auto& poster : posters) poster.join();

  ASSERT_TRUE(finished);
  EXPECT_TRUE(allOnMainThread);
  for (const auto& order : seen) {
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kTasksPerThread));
    // Indices sorted per poster show that each thread's own order held, though tasks from
    // different threads may interleave.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
}

TEST_F(MainQueueTest, IsMainThreadOnlyOnTheBindingThread) {
  bool onOtherThread = true;
  std::thread([&] { onOtherThread = queue.isMainThread(); }).join();
  EXPECT_TRUE(queue.isMainThread());
  EXPECT_FALSE(onOtherThread);
}

TEST_F(MainQueueTest, RunUntilReturnsFalseWhenThePredicateNeverHoldsInTime) {
  queue.async([&] { ran.push_back("ready task"); });
  // The ready task still runs during the 0.05 s wait; the result is false only because the
  // predicate never held.
  EXPECT_FALSE(queue.runUntil([] { return false; }, 0.05));
  EXPECT_EQ(ran, std::vector<std::string>{"ready task"});
}

TEST_F(MainQueueTest, RunUntilStopsAsSoonAsThePredicateHolds) {
  queue.async([&] { ran.push_back("a"); });
  queue.async([&] { ran.push_back("b"); });
  // The predicate is checked between tasks, so "b" is left waiting once "a" has made it true.
  EXPECT_TRUE(queue.runUntil([&] { return !ran.empty(); }, kGenerousRealTimeoutSeconds));
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
}

TEST_F(MainQueueTest, DelayedTaskRunsOnlyOnceItsDelayHasPassedOnTheClock) {
  queue.asyncAfter(1.0, [&] { ran.push_back("retry"); });

  // At 0.999 of the 1.0 s delay the task is not yet due, so this runUntilIdle runs nothing.
  clock->advance(0.999);
  queue.runUntilIdle();
  EXPECT_TRUE(ran.empty());

  // Reaching exactly 1.0 is enough to make the task due.
  clock->advance(0.001);
  queue.runUntilIdle();
  EXPECT_EQ(ran, std::vector<std::string>{"retry"});
}

TEST_F(MainQueueTest, DelayedTasksRunInDueOrderAndInPostingOrderWhenDueTogether) {
  queue.asyncAfter(3.0, [&] { ran.push_back("3.0"); });
  queue.asyncAfter(1.0, [&] { ran.push_back("1.0 first"); });
  queue.asyncAfter(2.0, [&] { ran.push_back("2.0"); });
  queue.asyncAfter(1.0, [&] { ran.push_back("1.0 second"); });
  // A negative delay counts as zero, so this task is due first, ahead of the 1.0 s ones.
  queue.asyncAfter(-5.0, [&] { ran.push_back("negative counts as now"); });

  // One advance makes all five tasks due at once; they then run by due time, and tasks due
  // together run in posting order.
  clock->advance(3.0);
  queue.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"negative counts as now", "1.0 first", "1.0 second",
                                           "2.0", "3.0"}));
}

TEST_F(MainQueueTest, DelayedTaskPostedFromAnotherThreadRunsWhenDue) {
  // The task is posted and the thread joined before the clock moves, so the task exists when the
  // advance makes it due.
  std::thread([&] { queue.asyncAfter(3.6, [&] { ran.push_back("reset"); }); }).join();
  clock->advance(3.6);
  EXPECT_TRUE(queue.runUntil([&] { return !ran.empty(); }, kGenerousRealTimeoutSeconds));
}

TEST_F(MainQueueTest, CancelledDelayedTaskNeverRunsButADroppedHandleDoesNotCancel) {
  DelayedTask cancelled = queue.asyncAfter(1.0, [&] { ran.push_back("cancelled"); });
  // The returned DelayedTask is discarded here; dropping the handle must leave the task scheduled.
  queue.asyncAfter(1.0, [&] { ran.push_back("handle dropped"); });
  cancelled.cancel();

  clock->advance(1.0);
  queue.runUntilIdle();
  EXPECT_EQ(ran, std::vector<std::string>{"handle dropped"});
}

TEST_F(MainQueueTest, RunReturnsAfterStopFromATask) {
  queue.async([&] { ran.push_back("before stop"); });
  queue.asyncAfter(1.0, [&] {
    ran.push_back("delayed");
    queue.stop();
  });
  clock->advance(1.0);
  // The delayed task is already due, so run serves both tasks and returns once the second one
  // calls stop.
  queue.run();
  EXPECT_EQ(ran, (std::vector<std::string>{"before stop", "delayed"}));
}

TEST_F(MainQueueTest, RunReturnsAfterStopFromAnotherThread) {
  // stop arrives as a task posted from another thread, so it runs on this thread inside run and
  // makes run return.
  std::thread stopper([&] { queue.async([&] { queue.stop(); }); });
  queue.run();
  stopper.join();
}

TEST_F(MainQueueTest, ShutDownDropsWaitingTasksAndRefusesNewOnesUntilTheNextBinding) {
  queue.async([&] { ran.push_back("waiting"); });
  queue.asyncAfter(1.0, [&] { ran.push_back("delayed"); });
  // Drops both the waiting task and the delayed one and closes the queue.
  queue.shutDown();

  // A closed queue reports refusal by returning false instead of queuing the task.
  EXPECT_FALSE(queue.async([&] { ran.push_back("posted after shut-down"); }));
  clock->advance(1.0);
  EXPECT_EQ(queue.runUntilIdle(), 0u);
  EXPECT_TRUE(ran.empty());

  // Binding again reopens the queue for new tasks; the tasks dropped earlier stay gone.
  queue.bind(clock);
  EXPECT_TRUE(queue.async([&] { ran.push_back("after rebinding"); }));
  queue.runUntilIdle();
  EXPECT_EQ(ran, std::vector<std::string>{"after rebinding"});
}

}  // namespace
}  // namespace platform::dispatch
