/*
 * Checks SerialQueue on top of a ThreadPool. Tasks posted to one queue run one at a time and in
 * posting order even when the pool has several workers. Destroying the queue drops the tasks that
 * have not started but waits for the one that is running. A task may destroy its own queue, a
 * shut-down pool makes the queue refuse work, and suspend holds tasks until resume. Recorder tasks
 * log the order they ran in and the most that ran at once; a most of 1 is how these tests see
 * serial running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

// Records the order tasks ran in and how many ran at once.
struct Recorder {
  std::mutex mutex;
  std::vector<int> order;
  // The number of Recorder tasks running right now; mostAtOnce keeps the highest value this ever
  // reached.
  std::atomic<int> running = 0;
  std::atomic<int> mostAtOnce = 0;

  // Makes a task that logs its number and updates the running counts around that.
  Task task(int number) {
    return [this, number] {
      const int now = ++running;
      int most = mostAtOnce;
      // Raises mostAtOnce to now unless a value at least as high is already stored; a failed
      // exchange reloads most and tries again, so with most 1 and now 2 it stores 2.
      while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
      }
      {
        std::lock_guard lock(mutex);
        order.push_back(number);
      }
      --running;
    };
  }
};

TEST(SerialQueueTest, RunsTasksOneAtATimeInPostingOrderOnAPoolOfManyThreads) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 4});
  SerialQueue queue(QualityOfService::userInitiated, &pool);
  Recorder recorder;
  std::vector<int> expected;
  // 500 tasks on four workers give many chances for two to overlap if the queue did not hold them
  // to one at a time.
  for (int number = 0; number < 500; ++number) {
    EXPECT_TRUE(queue.async(recorder.task(number)));
    expected.push_back(number);
  }
  queue.waitUntilIdle();
  EXPECT_EQ(recorder.order, expected);
  EXPECT_EQ(recorder.mostAtOnce, 1);
}

TEST(SerialQueueTest, KeepsEachPostersOrderWhenThreadsPostAtOnceAndFromItsOwnTasks) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 3});
  SerialQueue queue(QualityOfService::utility, &pool);
  Recorder recorder;
  std::vector<std::thread> posters;
  for (int poster = 0; poster < 3; ++poster) {
    posters.emplace_back([&, poster] {
      // Numbers are poster × 1000 + index, so 2042 is poster 2's index 42 and the check below can
      // split them back apart.
      for (int index = 0; index < 100; ++index) queue.async(recorder.task(poster * 1000 + index));
    });
  }
  for (auto& poster : posters) poster.join();
  // This task posts 9999 from inside the queue after all 300 were posted, so 9999 joins the tail
  // and runs last.
  queue.async([&] { queue.async(recorder.task(9999)); });
  queue.waitUntilIdle();

  // 300 tasks from the posters plus 9999; the outer task is not a Recorder task and is not
  // counted.
  ASSERT_EQ(recorder.order.size(), 301u);
  EXPECT_EQ(recorder.order.back(), 9999);
  std::vector<int> last = {-1, -1, -1};
  // Tasks from different posters may mix, but within one poster the indices must rise.
  for (int number : recorder.order) {
    if (number == 9999) continue;
    EXPECT_LT(last[number / 1000], number % 1000) << "poster " << number / 1000;
    last[number / 1000] = number % 1000;
  }
  EXPECT_EQ(recorder.mostAtOnce, 1);
}

TEST(SerialQueueTest, EndingDropsTheTasksThatHaveNotStarted) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 1});
  std::promise<void> started;
  std::promise<void> release;
  pool.async(QualityOfService::userInteractive, [&] {
    started.set_value();
    release.get_future().wait();
  });
  started.get_future().wait();  // the pool's one worker is busy: nothing of the queue starts
  std::atomic<int> ran = 0;
  {
    // The five tasks are posted and the queue destroyed while the worker is busy, so none of them
    // has started.
    SerialQueue queue(QualityOfService::userInitiated, &pool);
    for (int index = 0; index < 5; ++index) queue.async([&] { ++ran; });
  }
  // The worker is freed only after the queue is gone, so a zero count shows the tasks were
  // dropped, not merely delayed.
  release.set_value();
  pool.waitUntilIdle();
  EXPECT_EQ(ran, 0);
}

TEST(SerialQueueTest, EndingWaitsForTheRunningTask) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 2});
  auto queue = std::make_unique<SerialQueue>(QualityOfService::userInitiated, &pool);
  std::promise<void> started;
  std::promise<void> release;
  std::atomic<bool> finished = false;
  queue->async([&] {
    started.set_value();
    release.get_future().wait();
    finished = true;
  });
  started.get_future().wait();
  // Destroys the queue on another thread, because the reset blocks until the running task
  // finishes, and that task needs the release below.
  std::thread ender([&] {
    queue.reset();
    // finished is already true here because reset returned only after the running task completed.
    EXPECT_TRUE(finished);
  });
  release.set_value();
  ender.join();
}

TEST(SerialQueueTest, ATaskMayEndTheLastOwnerOfItsQueue) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 1});
  // The task holds the only owner of its queue and ends it while running.
  auto ownedQueue = std::make_shared<std::unique_ptr<SerialQueue>>(
      std::make_unique<SerialQueue>(QualityOfService::utility, &pool));
  std::atomic<bool> laterRan = false;
  // The pool's one thread waits until both tasks are queued; else the first could end the
  // queue before the second is posted.
  std::promise<void> bothPosted;
  pool.async(QualityOfService::userInteractive,
             [posted = bothPosted.get_future().share()] { posted.wait(); });
  (*ownedQueue)->async([ownedQueue] { ownedQueue->reset(); });
  (*ownedQueue)->async([&] { laterRan = true; });
  // Both tasks are queued now, so the worker may go on.
  bothPosted.set_value();
  pool.waitUntilIdle();
  // The first task reset the only owner; the second was still queued on that queue and was dropped
  // with it.
  EXPECT_EQ(*ownedQueue, nullptr);
  EXPECT_FALSE(laterRan);
}

TEST(SerialQueueTest, RefusesAndDropsTasksOnceThePoolIsShutDown) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 1});
  SerialQueue queue(QualityOfService::background, &pool);
  pool.shutDown();
  bool ran = false;
  EXPECT_FALSE(queue.async([&] { ran = true; }));
  queue.waitUntilIdle();  // returns: nothing is left to run
  EXPECT_FALSE(ran);
}

TEST(SerialQueueTest, ASuspendedQueueHoldsItsTasksUntilResumed) {
  ThreadPool pool({.threadCount = 2});
  SerialQueue queue(QualityOfService::userInitiated, &pool);
  std::atomic<int> ran = 0;
  // The first task suspends its own queue, so the second is held back even though the pool has a
  // free worker.
  queue.async([&] { queue.suspend(); });
  queue.async([&] { ++ran; });
  // An idle pool means nothing more will run on its own; the second task is still parked in the
  // suspended queue.
  pool.waitUntilIdle();
  EXPECT_EQ(ran, 0);
  queue.resume();
  queue.waitUntilIdle();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace platform::dispatch
