// A pool of worker threads that runs background work by priority: a free worker always takes
// the most urgent waiting task, and within one priority the oldest. App code posts through
// globalQueue() and lowPriorityTask(); tests make their own small pools.
//
//   ThreadPool pool({.threadCount = 1});
//   pool.async(QualityOfService::utility, [] { prefetch(); });
//   pool.waitUntilIdle();
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/Executor.h"
#include "platform/dispatch/QualityOfService.h"
#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class ThreadPool final : public Executor {
 public:
  struct Options {
    // Zero means one thread per core, at least two.
    std::size_t threadCount = 0;
  };

  // One thread per core, at least two.
  ThreadPool();
  explicit ThreadPool(Options options);
  // Shuts down and joins the workers.
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool behind globalQueue(), sized to the cores.
  static ThreadPool& shared();

  // Queues `task` at `quality`. Safe from any thread, including a task of this pool. Returns
  // false, dropping the task, once the pool is shut down.
  bool async(QualityOfService quality, Task task) override;
  // Queues `task` below every quality of service: it starts only when nothing else is waiting.
  bool asyncLowPriority(Task task) override;

  // Blocks until no task is waiting or running. Never call it from a task of this pool.
  void waitUntilIdle();

  // Drops waiting tasks, lets running ones finish and joins the workers. Posting afterwards
  // fails. Idempotent; never call it from a task of this pool. Programs call it on the shared
  // pool at the end of main(), so that no task outlives the objects it works on.
  void shutDown();

  std::size_t threadCount() const { return workers_.size(); }

 private:
  static constexpr std::size_t kPriorityCount = 5;  // four qualities of service and low
  bool post(std::size_t priority, Task task);
  void work();
  bool hasWaitingTask() const;
  Task takeMostUrgentTask();

  std::mutex mutex_;
  std::condition_variable taskArrived_;
  std::condition_variable becameIdle_;
  std::array<std::deque<Task>, kPriorityCount> waiting_;
  std::size_t running_ = 0;
  bool shutDown_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform::dispatch
