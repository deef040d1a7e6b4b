// A queue of background work that runs its tasks one at a time, in the order they were posted,
// on the threads of a pool: the one writer of a datum that must not be written by two threads
// at once nor out of order (a store's file or preference). Posting never blocks the caller.
//
//   class Store {
//     void save(List list) {
//       saves_.async([list] { write(list); });     // runs after every save posted before it
//     }
//     SerialQueue saves_{QualityOfService::userInitiated};  // last member: ends first
//   };
//
// Ending the queue drops the tasks that have not started and waits for the one running, so no
// task of it runs once its owner is gone. Tests wait with waitUntilIdle().
//
// A task may suspend its queue: the tasks after it wait until resume(). That is how one piece
// of work holds several stores' queues at once without blocking a thread (a restore holds the
// stores it replaces, so that no load or clean-up of theirs runs in the middle of it).
#pragma once

#include <memory>

#include "platform/dispatch/QualityOfService.h"
#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class Executor;

class SerialQueue {
 public:
  // Runs its tasks at `quality` on `executor` (backgroundExecutor() when null), which must
  // outlive it.
  explicit SerialQueue(QualityOfService quality, Executor* executor = nullptr);
  // Drops the waiting tasks and waits for a running one to finish, unless that task is the
  // caller (a task may end the last owner of its queue).
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // Queues `task` after every task posted before it. Safe from any thread, also from a task of
  // this queue. Returns false, dropping the task, once the pool is shut down.
  bool async(Task task);

  // Holds back the tasks not yet started until as many resume() calls; a task running now
  // finishes. Safe from any thread; a task suspending its own queue holds the tasks after it.
  void suspend();
  // Ends one suspend(): when none is left the waiting tasks run again. Safe from any thread.
  void resume();

  // Blocks until no task of this queue is waiting or running. Never call it from a task of this
  // queue.
  void waitUntilIdle();

  QualityOfService quality() const { return quality_; }

 private:
  struct State;
  // Hands the next waiting task to the executor; false when it refuses it.
  static bool schedule(const std::shared_ptr<State>& state);
  static void runNext(const std::shared_ptr<State>& state);

  QualityOfService quality_;
  std::shared_ptr<State> state_;
};

}  // namespace platform::dispatch
