/*
 * Each worker loops in work(), sleeping on taskArrived_ until one of five priority deques holds a
 * task; post() appends under mutex_ and wakes one worker. running_ counts tasks in progress so
 * that waitUntilIdle() can wait for empty deques and no running task together. shutDown() sets
 * shutDown_, swaps the deques out, wakes every worker and joins them.
 */
#include "platform/dispatch/ThreadPool.h"

#include <algorithm>
#include <cassert>

namespace platform::dispatch {
namespace {

// The index just past the four QualityOfService values, whose enumerators 0 to 3 index the other
// deques.
constexpr std::size_t kLowPriority = 4;

std::size_t threadsFor(std::size_t requested) {
  if (requested > 0) return requested;
  // hardware_concurrency() may return 0 when the count is unknown; the floor of two still leaves a
  // worker free while another is busy.
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

}  // namespace

ThreadPool::ThreadPool() : ThreadPool(Options{}) {}

ThreadPool::ThreadPool(Options options) {
  const std::size_t count = threadsFor(options.threadCount);
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() { shutDown(); }

ThreadPool& ThreadPool::shared() {
  // Shut down (its workers joined) when the process ends, but never destroyed: a late post from
  // another thread must find a pool that refuses it, not a destroyed object.
  static auto* const pool = new ThreadPool;
  static const struct ShutDownAtExit {
    ~ShutDownAtExit() { pool->shutDown(); }
  } shutDownAtExit;
  return *pool;
}

bool ThreadPool::async(QualityOfService quality, Task task) {
  // The enumerator order is the priority: userInteractive is 0 and is scanned first.
  return post(static_cast<std::size_t>(quality), std::move(task));
}

bool ThreadPool::asyncLowPriority(Task task) { return post(kLowPriority, std::move(task)); }

bool ThreadPool::post(std::size_t priority, Task task) {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return false;
    waiting_[priority].push_back(std::move(task));
  }
  taskArrived_.notify_one();
  return true;
}

void ThreadPool::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  becameIdle_.wait(lock, [this] { return running_ == 0 && !hasWaitingTask(); });
}

void ThreadPool::shutDown() {
  std::array<std::deque<Task>, kPriorityCount> dropped;
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
    std::swap(dropped, waiting_);
  }
  taskArrived_.notify_all();
  for (auto& worker : workers_) {
    // Joining the calling thread would wait on itself, which std::thread::join reports as an
    // error.
    assert(worker.get_id() != std::this_thread::get_id() && "a pool cannot shut itself down");
    worker.join();
  }
  // The deques are empty and every worker has returned, so running_ is 0 and any waitUntilIdle()
  // caller can now return.
  becameIdle_.notify_all();
}

void ThreadPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    taskArrived_.wait(lock, [this] { return shutDown_ || hasWaitingTask(); });
    // Checked before taking work: shutDown() has already swapped the deques out, so nothing
    // waiting is started.
    if (shutDown_) return;
    Task task = takeMostUrgentTask();
    ++running_;
    lock.unlock();
    task();
    task = nullptr;  // Captures end outside the lock: their destructors may post.
    lock.lock();
    --running_;
    // Only the last task to finish with nothing queued wakes idle waiters.
    if (running_ == 0 && !hasWaitingTask()) becameIdle_.notify_all();
  }
}

bool ThreadPool::hasWaitingTask() const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [](const auto& tasks) { return !tasks.empty(); });
}

Task ThreadPool::takeMostUrgentTask() {
  // Lower indexes are more urgent, and front() is the oldest task at that level.
  for (auto& tasks : waiting_) {
    if (tasks.empty()) continue;
    Task task = std::move(tasks.front());
    tasks.pop_front();
    return task;
  }
  return {};
}

}  // namespace platform::dispatch
