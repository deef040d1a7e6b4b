/*
 * Checks that WidgetStore saves widget instances to a preferences file and loads them back. It
 * also checks that damaged saved data loses only the entries that cannot be read.
 */
#include <gtest/gtest.h>

#include "platform/defaults/Defaults.h"
#include "platform/device/WidgetStore.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::device {
namespace {

using std::chrono::seconds;

TEST(WidgetStore, KeepsWidgetsTheirOrderConfigurationAndTimelineAcrossRestarts) {
  files::testing::TemporaryDeviceRoot root;
  auto file = root.path() / "Device" / "Widgets.sqlite";
  std::filesystem::create_directories(file.parent_path());
  TimePoint midnight{seconds(1'800'000'000)};
  WidgetInstance chosen{.id = "B", .kind = "example.chosen"};
  // A non-ASCII display string and an identifier with a space, # and ? must survive saving.
  chosen.configuration.parameters["RecipeExt"] = {.identifier = "A 01#?", .displayString = "Ä"};
  chosen.timeline = {.entries = {widgetkit::TimelineEntry::dateOnly(midnight)},
                     .policy = widgetkit::ReloadPolicy::after(midnight + seconds(300))};
  chosen.nextTimelineRequest = midnight + seconds(300);
  WidgetInstance never{.id = "A", .kind = "example.logo"};
  // A missing next request, and in C an option with no identifier, must load as absent rather than
  // as a default value.
  never.nextTimelineRequest = std::nullopt;
  WidgetInstance unconfigured{.id = "C", .kind = "example.chosen"};
  unconfigured.configuration.parameters["RecipeExt"] = {.identifier = std::nullopt,
                                                        .displayString = "no id"};

  WidgetStore(file).save({chosen, never, unconfigured});
  auto loaded = WidgetStore(file).load();

  ASSERT_EQ(loaded.size(), 3u);
  // Widgets load in the saved order B, A, C, not sorted by id.
  EXPECT_EQ(loaded[0], chosen);
  EXPECT_EQ(loaded[1], never);
  EXPECT_EQ(loaded[2], unconfigured);
}

TEST(WidgetStore, LeavesOutWhatDoesNotReadAndAsksAgainForAnUnreadableTimeline) {
  files::testing::TemporaryDeviceRoot root;
  auto file = root.path() / "Widgets.sqlite";
  // The list is stored as JSON text under the Widgets key. A has a timeline that cannot be read,
  // the second entry has no id, and 7 is not an object.
  ASSERT_TRUE(defaults::Defaults::open(file)->set(
      "Widgets",
      R"([{"id": "A", "kind": "k", "timeline": {"entries": 5}}, {"kind": "no id"}, 7])"));
  auto loaded = WidgetStore(file).load();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].id, "A");
  // The broken timeline is dropped and the request time is the zero TimePoint, which has long
  // passed, so A asks again at once.
  EXPECT_EQ(loaded[0].nextTimelineRequest, TimePoint{});

  ASSERT_TRUE(defaults::Defaults::open(file)->set("Widgets", "not json"));
  // Text that is not JSON at all gives no widgets.
  EXPECT_TRUE(WidgetStore(file).load().empty());
}

}  // namespace
}  // namespace platform::device
