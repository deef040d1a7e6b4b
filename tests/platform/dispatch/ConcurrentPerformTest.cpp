/*
 * Checks concurrentPerform. Every index from zero up to the count runs exactly once, and the
 * caller's thread works alongside the pool's workers. The call still finishes when the pool is
 * busy, shut down, or is the very pool the caller runs on. Each test reads its counters right
 * after the call returns, so the call has to return only after all its iterations have run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "platform/dispatch/ConcurrentPerform.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

TEST(ConcurrentPerformTest, RunsEveryIterationOnce) {
  ThreadPool pool(ThreadPool::Options{.threadCount = 3});
  // Zero and one cover the empty and single-iteration edges, and 50 is far more than the three
  // workers, so the iterations must be shared out.
  for (std::size_t iterations : {0u, 1u, 2u, 50u}) {
    // One atomic counter per index, so an index that runs twice shows up as 2 even if two threads
    // reach it at once.
    std::vector<std::atomic<int>> runs(iterations);
    concurrentPerform(
        iterations, [&](std::size_t i) { ++runs[i]; }, QualityOfService::utility, &pool);
    for (std::size_t i = 0; i < iterations; ++i) EXPECT_EQ(runs[i], 1) << i << " of " << iterations;
  }
}

TEST(ConcurrentPerformTest, RunsIterationsAtTheSameTimeOnThePoolAndTheCaller) {
  // One worker plus the caller make exactly two threads, so both iterations can only be running at
  // once if the caller runs one of them.
  ThreadPool pool(ThreadPool::Options{.threadCount = 1});
  // Each iteration waits for the other to start: only running both at once lets them finish.
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  bool together = true;
  concurrentPerform(
      2,
      [&](std::size_t) {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        // The 20 s limit keeps a hang from stalling the suite; on a timeout the iteration records
        // that it ran alone instead of blocking forever.
        if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return started == 2; }))
          together = false;
      },
      QualityOfService::userInitiated, &pool);
  EXPECT_TRUE(together);
}

TEST(ConcurrentPerformTest, FinishesOnTheCallerWhenThePoolCannotHelp) {
  ThreadPool busy(ThreadPool::Options{.threadCount = 1});
  // The pool's only worker blocks on this future, so during the first call the pool has no free
  // thread to help.
  std::promise<void> release;
  busy.async(QualityOfService::userInteractive,
             [done = release.get_future().share()] { done.wait(); });
  std::atomic<int> runs = 0;
  concurrentPerform(
      4, [&](std::size_t) { ++runs; }, QualityOfService::utility, &busy);
  EXPECT_EQ(runs, 4);
  // Unblocks the parked worker only after the check, so it stayed busy for the whole of the first
  // call.
  release.set_value();

  ThreadPool stopped(ThreadPool::Options{.threadCount = 1});
  // A shut-down pool refuses work, so all four iterations must run on the caller and the count
  // goes from 4 to 8.
  stopped.shutDown();
  concurrentPerform(
      4, [&](std::size_t) { ++runs; }, QualityOfService::utility, &stopped);
  EXPECT_EQ(runs, 8);

  // From the pool's only thread, which therefore cannot help itself.
  ThreadPool single(ThreadPool::Options{.threadCount = 1});
  std::promise<int> inside;
  // concurrentPerform is called from the single worker itself, so waiting for that pool to help
  // would never end.
  single.async(QualityOfService::utility, [&] {
    std::atomic<int> count = 0;
    concurrentPerform(
        3, [&](std::size_t) { ++count; }, QualityOfService::utility, &single);
    inside.set_value(count);
  });
  // Blocks until the inner call has run all three iterations and published its count.
  EXPECT_EQ(inside.get_future().get(), 3);
  // Lets the posted task finish completely before the pool and the promise it uses go out of
  // scope.
  single.waitUntilIdle();
}

}  // namespace
}  // namespace platform::dispatch
