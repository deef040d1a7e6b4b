#include <gtest/gtest.h>

#include "tests/simulation/StoreSimulation.h"

namespace ombri::test {
namespace {

// 300 seeds in blocks of 50, so that CTest runs the blocks side by side.
constexpr std::uint64_t kSeedsPerBlock = 50;
constexpr int kBlocks = 6;

class StoreSimulationTest : public ::testing::TestWithParam<int> {};

TEST_P(StoreSimulationTest, NoSeedLosesWhatTheUserWasToldIsSaved) {
  const std::uint64_t first = static_cast<std::uint64_t>(GetParam()) * kSeedsPerBlock + 1;
  for (std::uint64_t seed = first; seed < first + kSeedsPerBlock; ++seed) {
    StoreSimulation::Result result = StoreSimulation(seed).run();
    // One report says enough: the seed replays alone with its whole action log.
    ASSERT_TRUE(result.passed) << result.report;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreSimulationTest, ::testing::Range(0, kBlocks));

}  // namespace
}  // namespace ombri::test
