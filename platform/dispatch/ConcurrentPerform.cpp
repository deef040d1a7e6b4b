#include "platform/dispatch/ConcurrentPerform.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

// Shared with the pool's tasks: one that starts after the loop has returned finds no iteration
// left and never calls the body, whose captures may be gone by then.
struct Loop {
  Loop(std::size_t count, const std::function<void(std::size_t)>& body)
      : count(count), body(body) {}

  // Takes iterations until none is left; true when this call finished the last one.
  void takeIterations() {
    std::size_t finished = 0;
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      body(i);
      ++finished;
    }
    if (finished == 0) return;
    std::lock_guard lock(mutex);
    done += finished;
    if (done == count) allDone.notify_all();
  }

  void waitForAll() {
    std::unique_lock lock(mutex);
    allDone.wait(lock, [this] { return done == count; });
  }

  const std::size_t count;
  const std::function<void(std::size_t)>& body;
  std::atomic<std::size_t> next = 0;
  std::mutex mutex;
  std::condition_variable allDone;
  std::size_t done = 0;
};

}  // namespace

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body,
                       QualityOfService quality, ThreadPool* pool) {
  if (iterations == 0) return;
  ThreadPool& threads = pool ? *pool : ThreadPool::shared();
  auto loop = std::make_shared<Loop>(iterations, body);
  const std::size_t helpers = std::min(iterations - 1, threads.threadCount());
  for (std::size_t i = 0; i < helpers; ++i) {
    if (!threads.async(quality, [loop] { loop->takeIterations(); })) break;
  }
  loop->takeIterations();
  loop->waitForAll();
}

}  // namespace platform::dispatch
