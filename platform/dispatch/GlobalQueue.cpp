/*
 * Each post looks up backgroundExecutor() at call time, so a replacement installed later still
 * receives it.
 */
#include "platform/dispatch/GlobalQueue.h"

#include "platform/dispatch/Executor.h"

namespace platform::dispatch {

bool GlobalQueue::async(Task task) const {
  return backgroundExecutor().async(quality_, std::move(task));
}

bool lowPriorityTask(Task task) { return backgroundExecutor().asyncLowPriority(std::move(task)); }

}  // namespace platform::dispatch
