// Holds every worker of the shared pool busy until it is destroyed, so that background work
// queued meanwhile (of any priority) runs only after what the test does on the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/ThreadPool.h"

namespace ombri::test {

class BusyPool {
 public:
  BusyPool() {
    const std::size_t workers = platform::dispatch::ThreadPool::shared().threadCount();
    for (std::size_t index = 0; index < workers; ++index) {
      platform::dispatch::globalQueue(platform::dispatch::QualityOfService::userInteractive)
          .async([this] {
            std::unique_lock lock(mutex_);
            ++busy_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            --busy_;
            changed_.notify_all();
          });
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return busy_ == workers; });
  }
  // Releases the workers and waits until none of them touches this object any more.
  ~BusyPool() {
    std::unique_lock lock(mutex_);
    released_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return busy_ == 0; });
  }
  BusyPool(const BusyPool&) = delete;
  BusyPool& operator=(const BusyPool&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t busy_ = 0;
  bool released_ = false;
};

}  // namespace ombri::test
