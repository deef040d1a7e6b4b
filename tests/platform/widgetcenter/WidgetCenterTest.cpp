/*
 * Checks that WidgetCenter keeps reload requests in a store under a temporary device root.
 * Repeated requests for a kind merge into one entry with a count and the time of the last request,
 * and takePendingReloads() returns the entries and clears them.
 */
#include <gtest/gtest.h>

#include "platform/widgetcenter/WidgetCenter.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::widgetcenter {
namespace {

using files::testing::TemporaryDeviceRoot;
using Clock = std::chrono::system_clock;

constexpr const char* kSelected = "com.example.selectedRecipe";
constexpr const char* kDaily = "com.example.recipeOfTheDay";

TEST(WidgetCenter, RecordsReloadRequestsForTheDeviceToTake) {
  // Gives the device root under which the WidgetReloads.sqlite file checked below must appear.
  TemporaryDeviceRoot root;
  WidgetCenter& center = WidgetCenter::shared();
  Clock::time_point before = Clock::now();
  center.reloadTimelines(kSelected);
  center.reloadTimelines(kDaily);
  center.reloadTimelines(kSelected);
  Clock::time_point after = Clock::now();

  // kSelected was asked for twice, so it gives one entry with count 2. kDaily is expected first
  // even though kSelected was asked for first.
  std::vector<PendingReload> pending = center.pendingReloads();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].kind, kDaily);
  EXPECT_EQ(pending[0].count, 1);
  EXPECT_EQ(pending[1].kind, kSelected);
  EXPECT_EQ(pending[1].count, 2);
  for (const PendingReload& reload : pending) {
    // Allows 1 ms of slack on each side of the window measured around the requests.
    EXPECT_GE(reload.lastRequested, before - std::chrono::milliseconds(1));
    EXPECT_LE(reload.lastRequested, after + std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(std::filesystem::exists(root.path() / "Device" / "WidgetReloads.sqlite"));

  // Taking returns the same entries that pendingReloads() showed, and leaves none pending.
  EXPECT_EQ(center.takePendingReloads(), pending);
  EXPECT_TRUE(center.pendingReloads().empty());
  center.reloadTimelines(kSelected);
  std::vector<PendingReload> next = center.takePendingReloads();
  ASSERT_EQ(next.size(), 1u);
  // After a take, a new request starts its count again at 1.
  EXPECT_EQ(next[0].count, 1) << "counting starts again after a take";
}

}  // namespace
}  // namespace platform::widgetcenter
