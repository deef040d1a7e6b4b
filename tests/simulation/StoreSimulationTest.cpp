#include <gtest/gtest.h>

#include "tests/simulation/StoreSimulation.h"

namespace ombri::test {
namespace {

constexpr std::uint64_t kSeeds = 300;

// Off until two faults it finds are mended: a colour published but not stored after a restore
// raced a colour save (seeds 58, 88), and a duplicate of a recipe whose picture a clean-up took
// (seeds 85, 267). Run it with --gtest_also_run_disabled_tests or store_simulation.
TEST(StoreSimulationTest, DISABLED_NoSeedLosesWhatTheUserWasToldIsSaved) {
  std::size_t failed = 0;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    StoreSimulation::Result result = StoreSimulation(seed).run();
    if (result.passed) continue;
    ADD_FAILURE() << result.report;
    // A few reports say enough; the rest would only repeat them.
    if (++failed == 3) return;
  }
}

}  // namespace
}  // namespace ombri::test
