#include "platform/dispatch/BoundedQueue.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/dispatch/Executor.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {

// Shared with the tasks handed to the executor, so that one scheduled before the queue ended
// finds it ended instead of a dangling queue.
struct BoundedQueue::State {
  // Null: backgroundExecutor() at each post, so that the process-wide queue follows a test's
  // replacement.
  Executor* executor = nullptr;
  QualityOfService quality = QualityOfService::userInitiated;
  std::size_t width = 1;
  std::mutex mutex;
  std::deque<Task> waiting;
  std::size_t started = 0;
  bool ended = false;
};

BoundedQueue::BoundedQueue(QualityOfService quality, std::size_t width, Executor* executor)
    : state_(std::make_shared<State>()) {
  state_->executor = executor;
  state_->quality = quality;
  state_->width = std::max<std::size_t>(1, width);
}

BoundedQueue::~BoundedQueue() {
  std::deque<Task> dropped;
  std::lock_guard lock(state_->mutex);
  state_->ended = true;
  std::swap(dropped, state_->waiting);
}

std::size_t BoundedQueue::width() const { return state_->width; }

bool BoundedQueue::async(Task task) {
  {
    std::lock_guard lock(state_->mutex);
    state_->waiting.push_back(std::move(task));
  }
  return startNext(state_);
}

// Counts one task as with the executor until it has run or was dropped unrun (the executor
// shut down), so that a dropped task never keeps the queue's width taken.
class BoundedQueue::Slot {
 public:
  explicit Slot(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~Slot() {
    std::lock_guard lock(state_->mutex);
    --state_->started;
  }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

 private:
  std::shared_ptr<State> state_;
};

// Hands the next waiting task to the executor when fewer than `width` are with it.
bool BoundedQueue::startNext(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  if (state->ended || state->waiting.empty() || state->started >= state->width) return true;
  Task task = std::move(state->waiting.front());
  state->waiting.pop_front();
  ++state->started;
  lock.unlock();
  Executor& executor = state->executor ? *state->executor : backgroundExecutor();
  // The task holds the only reference to its slot: a copy kept here could outlive a task that
  // finished at once, and the slot it keeps taken would stall the queue.
  if (executor.async(state->quality, [state, slot = std::make_shared<Slot>(state),
                                      task = std::move(task)]() mutable {
        runAndContinue(state, std::move(slot), std::move(task));
      })) {
    return true;
  }
  std::deque<Task> dropped;
  lock.lock();
  std::swap(dropped, state->waiting);
  return false;
}

void BoundedQueue::runAndContinue(const std::shared_ptr<State>& state, std::shared_ptr<Slot> slot,
                                  Task task) {
  task();
  // Captures end before the next task starts: they may hold a worker's memory.
  task = nullptr;
  slot.reset();
  startNext(state);
}

namespace {

// A photo that must be turned is decoded whole (36 MB at 12 megapixels): on a machine of many
// cores a large pick must not decode them all at once.
constexpr std::size_t kMostImageTasksAtOnce = 2;

}  // namespace

BoundedQueue& imageWorkQueue() {
  // Never destroyed: image work may still finish while the process ends.
  static auto* const queue =
      new BoundedQueue(QualityOfService::userInitiated,
                       std::max<std::size_t>(1, ThreadPool::shared().threadCount() - 1));
  return *queue;
}

}  // namespace platform::dispatch
