/*
 * Runs tasks on the thread that bound it. async appends to a ready list, and asyncAfter files a
 * task by due time on the bound clock. The run methods move due tasks to the ready list and run
 * them one at a time with the lock released. One mutex guards all lists, and the condition
 * variable wakes a waiting loop on each post or stop. shutDown refuses new posts and drops waiting
 * ones, and a later bind reopens the queue.
 */
#include "platform/dispatch/MainQueue.h"

#include <algorithm>
#include <cassert>

#include "platform/dispatch/SystemClock.h"

namespace platform::dispatch {

MainQueue& MainQueue::shared() {
  static MainQueue queue;
  return queue;
}

void MainQueue::bind(std::shared_ptr<const Clock> clock) {
  std::deque<Task> droppedReady;
  std::priority_queue<Scheduled, std::vector<Scheduled>, LaterFirst> droppedScheduled;
  {
    std::lock_guard lock(mutex_);
    // Tasks posted before the first binding wait for it; a later binding starts afresh, so
    // that one test's leftovers never run in the next.
    if (mainThread_.load() != std::thread::id{}) {
      std::swap(droppedReady, ready_);
      std::swap(droppedScheduled, scheduled_);
    }
    mainThread_ = std::this_thread::get_id();
    // A null clock means the system clock, so programs may bind without one.
    clock_ = clock ? std::move(clock) : SystemClock::shared();
    // Clears a stop left from an earlier run and reopens a queue that was shut down.
    stopRequested_ = false;
    shutDown_ = false;
  }
  // The dropped tasks are destroyed outside the lock: their captures may post again.
}

bool MainQueue::isMainThread() const { return mainThread_.load() == std::this_thread::get_id(); }

const Clock& MainQueue::clock() const {
  std::lock_guard lock(mutex_);
  // Before any binding there is no clock yet, so delays count on the system clock.
  if (!clock_) return *SystemClock::shared();
  return *clock_;
}

bool MainQueue::async(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return false;
    ready_.push_back(std::move(task));
  }
  wake_.notify_all();
  return true;
}

DelayedTask MainQueue::asyncAfter(double seconds, Task task) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  // A negative delay becomes zero: the task is due at once, but it is only appended after the
  // tasks already ready.
  const auto delay = std::max(Clock::seconds(seconds), Clock::Duration::zero());
  scheduleAt(clock().now() + delay, std::move(task), cancelled);
  return DelayedTask(std::move(cancelled));
}

void MainQueue::scheduleAt(Clock::TimePoint due, Task task,
                           std::shared_ptr<std::atomic<bool>> cancelled) {
  {
    std::lock_guard lock(mutex_);
    // After shutDown the task is discarded, yet asyncAfter still returns a handle.
    if (shutDown_) return;
    scheduled_.push(Scheduled{due, nextSequence_++, std::move(task), std::move(cancelled)});
  }
  wake_.notify_all();
}

void MainQueue::run() {
  assertMainThread();
  std::unique_lock lock(mutex_);
  while (!stopRequested_) {
    if (!runOneReadyTask(lock)) waitForWork(lock, std::chrono::steady_clock::time_point::max());
  }
  // Reset so the next run() waits again; a stop() made before run() starts still ends it at once.
  stopRequested_ = false;
}

void MainQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_all();
}

std::size_t MainQueue::runUntilIdle() {
  assertMainThread();
  std::unique_lock lock(mutex_);
  std::size_t ran = 0;
  while (runOneReadyTask(lock)) ++ran;
  return ran;
}

bool MainQueue::runOne() {
  assertMainThread();
  std::unique_lock lock(mutex_);
  return runOneReadyTask(lock);
}

bool MainQueue::hasReadyTask() {
  std::unique_lock lock(mutex_);
  moveDueTasksToReady(lock);
  // Due delayed tasks count as ready, and after shutDown the answer is false.
  return !ready_.empty() && !shutDown_;
}

bool MainQueue::runUntil(const std::function<bool()>& predicate, double realTimeoutSeconds) {
  assertMainThread();
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             Clock::seconds(std::max(realTimeoutSeconds, 0.0)));
  std::unique_lock lock(mutex_);
  while (true) {
    // The predicate runs unlocked, so it may post to or query this queue without deadlocking on
    // mutex_.
    lock.unlock();
    const bool satisfied = predicate();
    lock.lock();
    if (satisfied) return true;
    if (runOneReadyTask(lock)) continue;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    waitForWork(lock, deadline);
  }
}

void MainQueue::shutDown() {
  std::deque<Task> droppedReady;
  std::priority_queue<Scheduled, std::vector<Scheduled>, LaterFirst> droppedScheduled;
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
    std::swap(droppedReady, ready_);
    std::swap(droppedScheduled, scheduled_);
  }
  wake_.notify_all();
}

void MainQueue::assertMainThread() const {
  assert(isMainThread() && "the main queue is driven only by the thread that bound it");
}

void MainQueue::moveDueTasksToReady(std::unique_lock<std::mutex>&) {
  if (scheduled_.empty() || !clock_) return;
  const auto now = clock_->now();
  while (!scheduled_.empty() && scheduled_.top().due <= now) {
    // priority_queue gives only const access; the task is moved out just before the pop.
    auto& top = const_cast<Scheduled&>(scheduled_.top());
    Task task = std::move(top.task);
    auto cancelled = std::move(top.cancelled);
    scheduled_.pop();
    // A task from asyncAfter carries its flag, which is checked when the task runs rather than
    // now, so a cancel() after this move still stops it.
    if (cancelled) {
      ready_.push_back([task = std::move(task), cancelled = std::move(cancelled)] {
        if (!cancelled->load()) task();
      });
    } else {
      ready_.push_back(std::move(task));
    }
  }
}

bool MainQueue::runOneReadyTask(std::unique_lock<std::mutex>& lock) {
  moveDueTasksToReady(lock);
  if (ready_.empty() || shutDown_) return false;
  Task task = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  // Running unlocked lets the task post, cancel or stop without deadlocking on mutex_.
  task();
  task = nullptr;  // Captures end before the lock is taken again: their destructors may post.
  lock.lock();
  return true;
}

void MainQueue::waitForWork(std::unique_lock<std::mutex>& lock,
                            std::chrono::steady_clock::time_point realDeadline) {
  auto wakeAt = realDeadline;
  if (!scheduled_.empty() && clock_) {
    // With a manual clock this real wait is only a bound: the loop checks the clock again.
    const auto untilDue = scheduled_.top().due - clock_->now();
    // A due time already past gives zero, so the wait ends at once and the task is moved on the
    // next pass.
    wakeAt = std::min(wakeAt, std::chrono::steady_clock::now() +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::max(untilDue, Clock::Duration::zero())));
  }
  const auto hasWork = [this] {
    return stopRequested_ || !ready_.empty() ||
           (!scheduled_.empty() && clock_ && scheduled_.top().due <= clock_->now());
  };
  // With no deadline and nothing scheduled, it sleeps until a post, stop or shutDown notifies.
  if (wakeAt == std::chrono::steady_clock::time_point::max()) {
    wake_.wait(lock, hasWork);
  } else {
    wake_.wait_until(lock, wakeAt, hasWork);
  }
}

}  // namespace platform::dispatch
