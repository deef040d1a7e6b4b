/*
 * Background tasks are parked here instead of run, and step() runs exactly one task per call on
 * the calling thread. The pick is a uniform draw from the seeded generator, covering every parked
 * task plus, when it has one ready, the main queue as a single further choice. runUntilIdle()
 * calls step() until it reports nothing left. Tasks never run are destroyed by dropWaiting(),
 * which the destructor also calls.
 */
#include "platform/dispatch/SimulatedExecutor.h"

#include <utility>

#include "platform/dispatch/MainQueue.h"

namespace platform::dispatch {

SimulatedExecutor::~SimulatedExecutor() { dropWaiting(); }

// The quality is ignored: every task is equally likely to be drawn, whatever its urgency.
bool SimulatedExecutor::async(QualityOfService, Task task) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(task));
  return true;
}

bool SimulatedExecutor::asyncLowPriority(Task task) {
  return async(QualityOfService::background, std::move(task));
}

bool SimulatedExecutor::step() {
  Task task;
  {
    std::unique_lock lock(mutex_);
    const bool mainReady = MainQueue::shared().hasReadyTask();
    const std::size_t choices = waiting_.size() + (mainReady ? 1 : 0);
    if (choices == 0) return false;
    // With two parked tasks and a ready main queue there are 3 choices. A draw of 2 equals
    // waiting_.size() and runs the main queue's task; 0 or 1 runs a parked task.
    const std::size_t chosen = std::uniform_int_distribution<std::size_t>(0, choices - 1)(random_);
    if (chosen == waiting_.size()) {
      // Released first: the main task may post back here, and async() takes this same mutex.
      lock.unlock();
      return MainQueue::shared().runOne();
    }
    task = std::move(waiting_[chosen]);
    // Order among waiting tasks carries no meaning, so the last one fills the gap.
    waiting_[chosen] = std::move(waiting_.back());
    waiting_.pop_back();
  }
  task();
  return true;
}

std::size_t SimulatedExecutor::runUntilIdle() {
  std::size_t ran = 0;
  while (step()) ++ran;
  return ran;
}

void SimulatedExecutor::dropWaiting() {
  std::vector<Task> dropped;
  {
    std::lock_guard lock(mutex_);
    std::swap(dropped, waiting_);
  }
  // Captures end outside the lock: their destructors may post again.
  dropped.clear();
}

std::size_t SimulatedExecutor::waitingCount() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

}  // namespace platform::dispatch
