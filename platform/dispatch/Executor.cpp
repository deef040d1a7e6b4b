/*
 * Keeps one process-wide replacement executor, read at each backgroundExecutor() call; each
 * ScopedBackgroundExecutor swaps in its own and restores the one it replaced.
 */
#include "platform/dispatch/Executor.h"

#include <atomic>

#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

std::atomic<Executor*> installed{nullptr};

}  // namespace

Executor& backgroundExecutor() {
  if (Executor* replacement = installed.load()) return *replacement;
  return ThreadPool::shared();
}

ScopedBackgroundExecutor::ScopedBackgroundExecutor(Executor& executor)
    : previous_(installed.exchange(&executor)) {}

ScopedBackgroundExecutor::~ScopedBackgroundExecutor() { installed.store(previous_); }

}  // namespace platform::dispatch
