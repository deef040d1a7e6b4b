// The handle of a task scheduled with MainQueue::asyncAfter. Dropping the handle leaves the task
// scheduled; cancel() stops it from running if it has not started yet.
//
//   resetStep_ = MainQueue::shared().asyncAfter(3.6, lifetime_.guard([this] { reset(); }));
//   resetStep_.cancel();
#pragma once

#include <atomic>
#include <memory>

namespace platform::dispatch {

class DelayedTask {
 public:
  // A handle that refers to nothing; cancel() on it does nothing.
  DelayedTask() = default;
  explicit DelayedTask(std::shared_ptr<std::atomic<bool>> cancelled)
      : cancelled_(std::move(cancelled)) {}

  // Effective at once when called on the main thread; from another thread the task may already
  // be running.
  void cancel() {
    if (cancelled_) cancelled_->store(true);
  }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

}  // namespace platform::dispatch
