// The global queues of background work, one per quality of service, all served by the shared
// thread pool (or a test's replacement, see Executor.h). Every post names its priority; finished
// results go back to the main queue.
//
//   globalQueue(QualityOfService::userInitiated).async([bytes] { store(bytes); });
//   lowPriorityTask([] { removeOrphanedImages(); });
#pragma once

#include "platform/dispatch/QualityOfService.h"
#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class GlobalQueue {
 public:
  explicit GlobalQueue(QualityOfService quality) : quality_(quality) {}

  // Queues `task` on the shared pool. Returns false, dropping it, after shut-down.
  bool async(Task task) const;

  QualityOfService quality() const { return quality_; }

 private:
  QualityOfService quality_;
};

// The global queue of one quality of service.
inline GlobalQueue globalQueue(QualityOfService quality) { return GlobalQueue(quality); }

// Runs `task` on the shared pool after everything of higher priority that is waiting: the
// detached task of low priority. Returns false, dropping it, after shut-down.
bool lowPriorityTask(Task task);

}  // namespace platform::dispatch
