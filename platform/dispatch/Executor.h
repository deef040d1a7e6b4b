// What runs background work: the shared thread pool in the programs, a simulated executor in
// tests that explore orders of events. The global queues, serial queues and bounded queues all
// post through backgroundExecutor(), so one replacement reaches every store's work.
//
//   backgroundExecutor().async(QualityOfService::utility, [] { prefetch(); });
//   ScopedBackgroundExecutor simulated(executor);   // tests: until it goes out of scope
#pragma once

#include "platform/dispatch/QualityOfService.h"
#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class Executor {
 public:
  virtual ~Executor() = default;
  // Queues `task` at `quality`. Returns false, dropping it, once the executor is shut down.
  virtual bool async(QualityOfService quality, Task task) = 0;
  // Queues `task` below every quality of service.
  virtual bool asyncLowPriority(Task task) = 0;
};

// The executor of background work now: the installed replacement, else ThreadPool::shared().
Executor& backgroundExecutor();

// Installs `executor` as backgroundExecutor() for the life of this object and puts back the one
// before. Tests only; install it before the objects that post work are made.
class ScopedBackgroundExecutor {
 public:
  explicit ScopedBackgroundExecutor(Executor& executor);
  ~ScopedBackgroundExecutor();
  ScopedBackgroundExecutor(const ScopedBackgroundExecutor&) = delete;
  ScopedBackgroundExecutor& operator=(const ScopedBackgroundExecutor&) = delete;

 private:
  Executor* previous_;
};

}  // namespace platform::dispatch
