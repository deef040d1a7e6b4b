/*
 * Checks ThreadPool's scheduling and lifetime, and the globalQueue and lowPriorityTask helpers
 * built on the shared pool. Blocker parks one worker on a promise so that tasks pile up first,
 * letting the tests see which task the pool picks next once it is released. waitUntilIdle then
 * waits out everything, including tasks posted by other tasks. The last test sends work from every
 * priority to the background and has each piece report back on the main queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

// Occupies one worker until released, so that tasks posted meanwhile all wait together.
class Blocker {
 public:
  // Waits until the worker has actually started the blocking task, so the pool is known to be
  // occupied when the constructor returns.
  explicit Blocker(ThreadPool& pool) {
    EXPECT_TRUE(pool.async(QualityOfService::userInteractive, [this] {
      started_.set_value();
      release_.get_future().wait();
    }));
    started_.get_future().wait();
  }
  // Must be called before the pool is waited on or destroyed, or the worker stays parked.
  void release() { release_.set_value(); }

 private:
  std::promise<void> started_;
  std::promise<void> release_;
};

TEST(ThreadPoolTest, TakesTheMostUrgentWaitingTaskFirstAndFifoWithinAPriority) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 1});
  std::vector<std::string> order;
  std::mutex orderMutex;
  auto record = [&](std::string name) {
    return [&, name] {
      std::lock_guard lock(orderMutex);
      order.push_back(name);
    };
  };

  // With the only worker held, all seven tasks wait and are then picked purely by priority.
  Blocker blocker(pool);
  pool.asyncLowPriority(record("low 1"));
  pool.async(QualityOfService::background, record("background"));
  pool.async(QualityOfService::utility, record("utility"));
  pool.asyncLowPriority(record("low 2"));
  pool.async(QualityOfService::userInitiated, record("initiated 1"));
  pool.async(QualityOfService::userInteractive, record("interactive"));
  pool.async(QualityOfService::userInitiated, record("initiated 2"));
  blocker.release();
  pool.waitUntilIdle();

  // userInteractive comes first, then userInitiated, utility, background and low priority last,
  // with posting order kept within each level.
  EXPECT_EQ(order, (std::vector<std::string>{"interactive", "initiated 1", "initiated 2", "utility",
                                             "background", "low 1", "low 2"}));
}

TEST(ThreadPoolTest, WaitUntilIdleReturnsOnlyAfterEveryTaskAndTheTasksTheyPostedRan) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 4});
  std::atomic<int> count = 0;
  for (int i = 0; i < 500; ++i) {
    pool.async(QualityOfService::utility, [&] {
      ++count;
      // Each task posts one more, so 500 tasks become 1000 runs, and waitUntilIdle must wait for
      // these late posts too.
      pool.asyncLowPriority([&] { ++count; });
    });
  }
  pool.waitUntilIdle();
  EXPECT_EQ(count.load(), 1000);
}

TEST(ThreadPoolTest, ShutDownDropsWaitingTasksLetsTheRunningOneFinishAndRefusesNewOnes) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 1});
  std::atomic<bool> waitingTaskRan = false;
  Blocker blocker(pool);
  pool.async(QualityOfService::userInteractive, [&] { waitingTaskRan = true; });

  // shutDown runs on its own thread because it does not return while the blocker task is still
  // running.
  std::thread shutter([&] { pool.shutDown(); });
  // Once posting fails the waiting task has been dropped; only then may the worker go on.
  while (pool.async(QualityOfService::background, [] {})) std::this_thread::yield();
  blocker.release();
  shutter.join();

  EXPECT_FALSE(waitingTaskRan);
  // After shutDown, low-priority posts are refused as well.
  EXPECT_FALSE(pool.asyncLowPriority([] {}));
}

TEST(ThreadPoolTest, SharedPoolHasAtLeastTwoThreads) {
  EXPECT_GE(ThreadPool::shared().threadCount(), 2u);
}

TEST(GlobalQueueTest, BackgroundWorkOfEveryPriorityReportsBackOnTheMainQueue) {
  MainQueue& main = MainQueue::shared();
  main.bind(std::make_shared<ManualClock>());
  std::vector<std::string> results;
  auto reportBack = [&main, &results](std::string name) {
    return [&main, &results, name] {
      // The work must run on a pool thread, not on the main one.
      EXPECT_FALSE(main.isMainThread());
      main.async([&results, name] { results.push_back(name); });
    };
  };

  EXPECT_TRUE(globalQueue(QualityOfService::userInteractive).async(reportBack("interactive")));
  EXPECT_TRUE(globalQueue(QualityOfService::userInitiated).async(reportBack("initiated")));
  EXPECT_TRUE(globalQueue(QualityOfService::utility).async(reportBack("utility")));
  EXPECT_TRUE(globalQueue(QualityOfService::background).async(reportBack("background")));
  EXPECT_TRUE(lowPriorityTask(reportBack("low")));

  // Runs main-queue tasks on this thread until all five reports have arrived or 20 real seconds
  // pass.
  EXPECT_TRUE(main.runUntil([&] { return results.size() == 5; }, 20.0));
  // Waits for the shared pool's tasks to end so that nothing from this test runs into the next
  // one.
  ThreadPool::shared().waitUntilIdle();
}

}  // namespace
}  // namespace platform::dispatch
