#include "platform/dispatch/SerialQueue.h"

#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/dispatch/Executor.h"

namespace platform::dispatch {

// Shared with the tasks handed to the pool, so that a task scheduled before the queue ended
// finds it ended instead of a dangling queue.
struct SerialQueue::State {
  Executor* executor = nullptr;
  QualityOfService quality = QualityOfService::userInitiated;
  std::mutex mutex;
  std::condition_variable becameIdle;
  std::deque<Task> waiting;
  // A task is with the executor or running: at most one at a time, which makes the queue serial.
  bool scheduled = false;
  // Outstanding suspend() calls; while any, no waiting task starts.
  std::size_t suspensions = 0;
  std::thread::id runningOn{};
  bool ended = false;
};

SerialQueue::SerialQueue(QualityOfService quality, Executor* executor)
    : quality_(quality), state_(std::make_shared<State>()) {
  state_->executor = executor ? executor : &backgroundExecutor();
  state_->quality = quality;
}

SerialQueue::~SerialQueue() {
  std::deque<Task> dropped;
  std::unique_lock lock(state_->mutex);
  state_->ended = true;
  std::swap(dropped, state_->waiting);
  if (state_->runningOn != std::this_thread::get_id()) {
    state_->becameIdle.wait(lock, [this] { return state_->runningOn == std::thread::id{}; });
  }
  lock.unlock();
  // Captures end outside the lock: their destructors may post to this queue's state.
}

bool SerialQueue::async(Task task) {
  std::unique_lock lock(state_->mutex);
  state_->waiting.push_back(std::move(task));
  if (state_->scheduled || state_->suspensions > 0) return true;
  state_->scheduled = true;
  lock.unlock();
  return schedule(state_);
}

void SerialQueue::suspend() {
  std::lock_guard lock(state_->mutex);
  ++state_->suspensions;
}

void SerialQueue::resume() {
  std::unique_lock lock(state_->mutex);
  assert(state_->suspensions > 0 && "resume() without suspend()");
  if (--state_->suspensions > 0 || state_->scheduled || state_->waiting.empty()) return;
  state_->scheduled = true;
  lock.unlock();
  schedule(state_);
}

void SerialQueue::waitUntilIdle() {
  std::unique_lock lock(state_->mutex);
  assert(state_->runningOn != std::this_thread::get_id() && "a queue cannot wait for itself");
  state_->becameIdle.wait(
      lock, [this] { return !state_->scheduled && (state_->waiting.empty() || state_->ended); });
}

bool SerialQueue::schedule(const std::shared_ptr<State>& state) {
  if (state->executor->async(state->quality, [state] { runNext(state); })) return true;
  // The executor is shut down: nothing will run what waits.
  std::deque<Task> dropped;
  std::lock_guard lock(state->mutex);
  std::swap(dropped, state->waiting);
  state->scheduled = false;
  state->becameIdle.notify_all();
  return false;
}

// One task per turn on the executor, so that a long queue does not hold a worker from more
// urgent work.
void SerialQueue::runNext(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  if (state->ended || state->waiting.empty() || state->suspensions > 0) {
    state->scheduled = false;
    state->becameIdle.notify_all();
    return;
  }
  Task task = std::move(state->waiting.front());
  state->waiting.pop_front();
  state->runningOn = std::this_thread::get_id();
  lock.unlock();
  task();
  task = nullptr;
  lock.lock();
  state->runningOn = {};
  const bool more = !state->ended && !state->waiting.empty() && state->suspensions == 0;
  if (!more) state->scheduled = false;
  state->becameIdle.notify_all();
  lock.unlock();
  if (more) schedule(state);
}

}  // namespace platform::dispatch
