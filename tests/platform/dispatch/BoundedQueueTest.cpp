#include <gtest/gtest.h>

#include <atomic>

#include "platform/dispatch/BoundedQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "tests/support/Gate.h"

namespace platform::dispatch {
namespace {

// Ten long conversions (a photo import) never take every thread: work posted after them, such
// as a picture read for a thumbnail, runs while all ten are still waiting or converting.
TEST(BoundedQueueTest, LongWorkLeavesAThreadForWorkPostedAfterIt) {
  ThreadPool pool({.threadCount = 2});
  BoundedQueue images(QualityOfService::userInitiated, 1, &pool);
  ombri::test::Gate conversions;
  std::atomic<int> converted = 0;
  for (int photo = 0; photo < 10; ++photo) {
    images.async([&] {
      conversions.pass();
      ++converted;
    });
  }
  EXPECT_TRUE(conversions.waitForArrivals(1));

  ombri::test::Gate read;
  pool.async(QualityOfService::userInitiated, [&] { read.open(); });
  const bool readRan = read.pass();  // true only once the read has run
  const int convertedMeanwhile = converted;
  conversions.open();

  EXPECT_TRUE(readRan);
  EXPECT_EQ(convertedMeanwhile, 0);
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
