// The toolkit's row of symbol segments: the segment matching the bound text is raised (and
// pressed for a screen reader), a tap writes the segment's raw value, and a text matching no
// segment raises none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/BasicSegmentedControlPicker.h"
#include "tests/support/UiTestSupport.h"

namespace ombri::test {
namespace {

using namespace platform::ui;
using platform::ui::testing::isHighlightedSegment;
using platform::ui::testing::symbolColor;

// Binds a fresh ManualClock to the shared main queue before each test; value_ and writes_ are the
// picker's bound state, read and written through the binding.
class BasicSegmentedControlPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::dispatch::MainQueue::shared().bind(
        std::make_shared<platform::dispatch::ManualClock>());
  }

  std::string value_ = "sun";
  int writes_ = 0;

  // The getter reads value_ on every render, and the setter counts each write before storing it.
  // Each option gives a symbol, the raw value written on tap, and a colour, with optional weight
  // and design. The tests look the segments up under the names sun, moon and cloud.
  std::unique_ptr<TestHost> showPicker() {
    return std::make_unique<TestHost>(platform::ui::testing::screenOf([this] {
      BasicSegmentedControlPicker picker{
          .value = {[this] { return value_; },
                    [this](std::string text) {
                      ++writes_;
                      value_ = std::move(text);
                    }},
          .options = {{"sun.max", "sun", Color::orange, Weight::bold, Design::rounded},
                      {"moon", "moon", Color::indigo},
                      {"cloud", "cloud", Color::gray}}};
      return picker.body();
    }));
  }
  // Returns the raised segments in option order. It fails the test for a segment it cannot find,
  // and it checks that each segment's aria-pressed matches whether it looks raised.
  std::vector<std::string> highlighted(const TestHost& host) {
    std::vector<std::string> names;
    for (std::string name : {"sun", "moon", "cloud"}) {
      auto segment = host.button(name);
      EXPECT_TRUE(segment) << name;
      if (!segment) continue;
      const bool isHighlighted = isHighlightedSegment(*segment);
      // A screen reader hears what the eye sees.
      EXPECT_EQ(segment->attribute("aria-pressed"), isHighlighted ? "true" : "false") << name;
      if (isHighlighted) names.push_back(name);
    }
    return names;
  }
};

TEST_F(BasicSegmentedControlPickerTest, RaisesTheSegmentMatchingTheValueAndWritesTheTappedOne) {
  auto host = showPicker();
  EXPECT_EQ(highlighted(*host), std::vector<std::string>{"sun"});
  auto sun = host->button("sun");
  EXPECT_EQ(sun->symbol(), "sun.max");
  EXPECT_EQ(symbolColor(*sun), "orange");

  // One tap writes exactly once, and the next frame raises the tapped segment instead of the old
  // one.
  ASSERT_TRUE(host->tap("cloud"));
  EXPECT_EQ(value_, "cloud");
  EXPECT_EQ(writes_, 1);
  EXPECT_EQ(highlighted(*host), std::vector<std::string>{"cloud"});
}

TEST_F(BasicSegmentedControlPickerTest, RaisesNoSegmentForAValueMatchingNoOption) {
  // Matching is exact, so an empty text, a text differing only in case, and an unknown name each
  // raise nothing.
  for (std::string value : {"", "Sun", "star"}) {
    value_ = value;
    auto host = showPicker();
    EXPECT_TRUE(highlighted(*host).empty()) << value;
  }
}

}  // namespace
}  // namespace ombri::test
