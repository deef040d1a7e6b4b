#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/dispatch/BoundedQueue.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

// Holds the tasks that pass until it is opened.
class Latch {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void waitForWaiting(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ >= count; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

// Ten long conversions (a photo import) never take every thread: work posted after them, such
// as a picture read for a thumbnail, runs while all ten are still waiting or converting.
TEST(BoundedQueueTest, LongWorkLeavesAThreadForWorkPostedAfterIt) {
  ThreadPool pool({.threadCount = 2});
  BoundedQueue images(QualityOfService::userInitiated, 1, &pool);
  Latch conversions;
  std::atomic<int> converted = 0;
  for (int photo = 0; photo < 10; ++photo) {
    images.async([&] {
      conversions.pass();
      ++converted;
    });
  }
  conversions.waitForWaiting(1);

  Latch read;
  pool.async(QualityOfService::userInitiated, [&] { read.open(); });
  read.pass();  // returns only once the read has run

  EXPECT_EQ(converted, 0);
  conversions.open();
  pool.waitUntilIdle();
  EXPECT_EQ(converted, 10);
}

// A task that ends before its poster has returned must still hand on to the next one: the queue
// once kept its place taken and stalled.
TEST(BoundedQueueTest, EveryTaskRunsHoweverQuicklyTheTasksEnd) {
  ThreadPool pool({.threadCount = 2});
  BoundedQueue queue(QualityOfService::userInitiated, 1, &pool);
  std::atomic<int> ran = 0;
  for (int task = 0; task < 2000; ++task) queue.async([&] { ++ran; });
  pool.waitUntilIdle();
  EXPECT_EQ(ran, 2000);
}

}  // namespace
}  // namespace platform::dispatch
