// A queue of independent background tasks of which at most `width` run at once, in the order
// they were posted: long work (converting picked photos, writing a restore's pictures) that
// must never take every thread of the pool, so that picture reads, downloads and saves posted
// meanwhile still find a free worker.
//
//   BoundedQueue& images = imageWorkQueue();
//   for (auto& photo : photos) images.async([photo] { convert(photo); });
#pragma once

#include <cstddef>
#include <memory>

#include "platform/dispatch/QualityOfService.h"
#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class Executor;

class BoundedQueue {
 public:
  // Runs at most `width` (at least one) tasks at once at `quality` on `executor`, which must
  // outlive it; when null, on the backgroundExecutor() of the moment each task is posted.
  BoundedQueue(QualityOfService quality, std::size_t width, Executor* executor = nullptr);
  // Drops the waiting tasks; running ones finish on their own.
  ~BoundedQueue();
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Queues `task` after every task posted before it. Safe from any thread. Returns false,
  // dropping the task, once the executor is shut down.
  bool async(Task task);

  std::size_t width() const;

 private:
  struct State;
  class Slot;
  static bool startNext(const std::shared_ptr<State>& state);
  static void runAndContinue(const std::shared_ptr<State>& state, std::shared_ptr<Slot> slot,
                             Task task);

  std::shared_ptr<State> state_;
};

// The process-wide queue of long image work, at user-initiated priority: one task fewer than the
// shared pool's threads, at least one and at most two (a photo may be decoded whole).
BoundedQueue& imageWorkQueue();

}  // namespace platform::dispatch
