#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The simulation replaces the executors; work that bypassed them (a thread of its own, the pool
// called by name, a sleep) would run outside the seed's order and escape it.
TEST(StoreSimulationSourcesTest, TheStoresPostOnlyThroughTheReplaceableExecutors) {
  const char* source = std::getenv("OMBRI_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::vector<std::string> bypasses = {"ThreadPool::shared", "std::thread", "std::async",
                                             "sleep_for", "HttpClient::shared().get"};
  for (const char* folder : {"core", "backup"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / folder)) {
      std::ifstream file(entry.path());
      const std::string text((std::istreambuf_iterator<char>(file)), {});
      for (const std::string& bypass : bypasses)
        EXPECT_EQ(text.find(bypass), std::string::npos) << entry.path() << " uses " << bypass;
    }
  }
}

}  // namespace
}  // namespace ombri::test
