// The main queue: the run loop of the app's main thread, which owns all screen state and every
// store field. Any thread may post to it; tasks run one at a time, in posting order, on the
// thread that drives it. Delayed tasks and repeating timers take their time from the clock
// given at binding, so tests can step time by hand.
//
//   MainQueue::shared().bind();                    // in main(): this thread is the main thread
//   globalQueue(QualityOfService::userInitiated).async([] {
//     auto result = work();
//     MainQueue::shared().async([result] { store.set(result); });
//   });
//   MainQueue::shared().run();                     // until stop()
//
// Tests bind the queue to the test thread with a ManualClock and drive it with runUntilIdle()
// or runUntil().
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DelayedTask.h"
#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class MainQueue {
 public:
  // The one process-wide main queue.
  static MainQueue& shared();

  // Makes the calling thread the main thread and takes time from `clock` (the system clock
  // when null). Tasks posted before the first binding are kept; on a later binding the waiting
  // tasks are dropped. A shut-down queue accepts tasks again. Called first thing by each
  // program's main(), and by each test.
  void bind(std::shared_ptr<const Clock> clock = nullptr);

  // True on the thread that bound the queue.
  bool isMainThread() const;

  // The clock of the current binding.
  const Clock& clock() const;

  // Runs `task` on the main thread after every task posted before it. Safe from any thread.
  // Returns false, dropping the task, once the queue is shut down.
  bool async(Task task);

  // Runs `task` on the main thread once `seconds` have passed on the queue's clock (counted
  // from now; negative counts as zero). Tasks due at the same moment run in posting order.
  // Safe from any thread. Once the queue is shut down the task is dropped.
  DelayedTask asyncAfter(double seconds, Task task);

  // Main thread only: runs tasks, waiting for new ones, until stop() is called.
  void run();
  // Makes run() return after the task in progress. Safe from any thread.
  void stop();

  // Main thread only: runs every task that is ready or due, including tasks those tasks post,
  // and returns how many ran. Does not wait.
  std::size_t runUntilIdle();

  // Main thread only: runs the first ready or due task, if any, and says whether one ran. A
  // simulation interleaves the main queue with background work one task at a time.
  bool runOne();
  // Whether a task is ready or due now. Safe from any thread.
  bool hasReadyTask();

  // Main thread only: runs tasks as they arrive, also from other threads, until `predicate`
  // holds (checked before every task and whenever the queue wakes). Returns false if
  // `realTimeoutSeconds` of real time pass first, so that a hung test fails instead of hanging.
  bool runUntil(const std::function<bool()>& predicate, double realTimeoutSeconds);

  // Drops every waiting task and refuses new ones until the next bind(); a running task
  // finishes. Called at the end of main(), after ThreadPool::shared().shutDown() and before the
  // stores go away.
  void shutDown();

 private:
  friend class RepeatingTimer;
  struct Scheduled {
    Clock::TimePoint due;
    std::uint64_t sequence;
    Task task;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  struct LaterFirst {
    bool operator()(const Scheduled& a, const Scheduled& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };

  MainQueue() = default;
  void assertMainThread() const;
  // Schedules `task` at `due` on the queue's clock; the cancellation flag may be null.
  void scheduleAt(Clock::TimePoint due, Task task, std::shared_ptr<std::atomic<bool>> cancelled);
  void moveDueTasksToReady(std::unique_lock<std::mutex>& lock);
  bool runOneReadyTask(std::unique_lock<std::mutex>& lock);
  void waitForWork(std::unique_lock<std::mutex>& lock,
                   std::chrono::steady_clock::time_point realDeadline);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<std::thread::id> mainThread_{};
  std::shared_ptr<const Clock> clock_;
  std::deque<Task> ready_;
  std::priority_queue<Scheduled, std::vector<Scheduled>, LaterFirst> scheduled_;
  std::uint64_t nextSequence_ = 0;
  bool stopRequested_ = false;
  bool shutDown_ = false;
};

}  // namespace platform::dispatch
