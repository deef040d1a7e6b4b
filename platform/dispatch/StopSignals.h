// Ends the program cleanly on SIGINT or SIGTERM: the signals are blocked in every thread and
// taken by one waiting thread, which calls back in ordinary code (not in a signal handler), so
// the callback may post to the main queue. Create it first in main(), before any other thread
// starts, so that every later thread inherits the blocked signals.
//
//   StopSignals stopSignals([] { MainQueue::shared().stop(); });
//   MainQueue::shared().run();
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace platform::dispatch {

class StopSignals {
 public:
  explicit StopSignals(std::function<void()> onStop);
  // Ends the waiting thread whether or not a signal came.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  std::atomic<bool> ending_{false};
  std::thread waiter_;
};

}  // namespace platform::dispatch
