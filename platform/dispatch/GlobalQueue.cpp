#include "platform/dispatch/GlobalQueue.h"

#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {

bool GlobalQueue::async(Task task) const {
  return ThreadPool::shared().async(quality_, std::move(task));
}

bool lowPriorityTask(Task task) { return ThreadPool::shared().asyncLowPriority(std::move(task)); }

}  // namespace platform::dispatch
