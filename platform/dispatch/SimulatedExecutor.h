// An executor for simulation tests: background work posted to it waits until the test steps it,
// and each step runs one task chosen by a seeded generator among every waiting background task
// and the main queue's next task. Only what the real system orders stays ordered (a serial
// queue's tasks, the main queue's tasks); everything else runs in the seed's order, on the test's
// thread, so one seed replays exactly the same interleaving.
//
//   SimulatedExecutor executor(seed);
//   ScopedBackgroundExecutor installed(executor);
//   MainQueue::shared().bind(clock);
//   store->loadCustomRecipes();
//   while (executor.step()) {}
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "platform/dispatch/Executor.h"

namespace platform::dispatch {

class SimulatedExecutor final : public Executor {
 public:
  explicit SimulatedExecutor(std::uint64_t seed) : random_(seed) {}
  ~SimulatedExecutor() override;

  bool async(QualityOfService quality, Task task) override;
  bool asyncLowPriority(Task task) override;

  // Runs one task chosen by the seed among the waiting background tasks and the main queue's
  // next ready task; false when neither has any. Main thread only.
  bool step();
  // Steps until nothing is left to run; returns how many tasks ran.
  std::size_t runUntilIdle();
  // Drops every waiting background task, as a process that ends does.
  void dropWaiting();

  std::size_t waitingCount() const;
  // The seeded generator, for drivers that choose their actions from the same seed.
  std::mt19937_64& random() { return random_; }

 private:
  mutable std::mutex mutex_;
  std::vector<Task> waiting_;
  std::mt19937_64 random_;
};

}  // namespace platform::dispatch
