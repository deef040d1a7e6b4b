// The base of the detail screen tests: a fresh device root, the main queue bound to this
// thread with a manual clock, the shared catalogue store emptied, and helpers that read the
// detail screen's parts from the test host's frame.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/DataObserver.h"
#include "core/ExcelHeader.h"
#include "core/Recipe.h"
#include "platform/log/Log.h"
#include "platform/ui/TestHost.h"
#include "tests/support/TemporaryDeviceRoot.h"
#include "tests/support/UiTestSupport.h"

namespace ombri::test {

class DetailTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A test host whose window shows the recipe's detail screen inside a navigation stack, so
  // the navigation bar with its star is drawn.
  std::unique_ptr<platform::ui::TestHost> showDetail(const Recipe& recipe);
  // Lets queued background saves and main-queue work finish.
  static void settle();

  DataObserver& store() { return DataObserver::shared(); }

  platform::log::ScopedLogCapture log_;

 private:
  std::optional<platform::files::testing::TemporaryDeviceRoot> root_;
};

Recipe recipeWith(std::initializer_list<std::pair<ExcelHeader, std::string>> cells);

// The navigation bar's favourite button.
std::optional<platform::ui::TestNode> starButton(const platform::ui::TestHost& host);
// The height style of the sample strip ("200px"), empty when the strip is missing.
std::string stripHeight(const platform::ui::TestHost& host);
// The value text shown in the row whose key is `key`; nothing when no such row shows.
std::optional<std::string> rowValue(const platform::ui::TestHost& host, std::string_view key);
using platform::ui::testing::isHighlightedSegment;
using platform::ui::testing::symbolColor;
// Number of dividers on the page.
int dividerCount(const platform::ui::TestHost& host);

}  // namespace ombri::test
