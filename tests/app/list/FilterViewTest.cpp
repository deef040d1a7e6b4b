// The filter sheet: effects offered by camera, mutually exclusive effect and colour choices,
// "Reset" shown only with choices and clearing the search, and closing keeping the choices.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/list/SelectionIcon.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/app/root/RootTest.h"

namespace ombri::test {
namespace {

using platform::ui::TestNode;
using Names = std::vector<std::string>;

// Fixture in which each test starts with the root screen shown, two catalogue recipes loaded and
// the filter sheet already open. The sheet is opened by tapping the filter row, whose title is
// "FILTER All" before any choice is made.
class FilterViewTest : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    show();
    // The two recipes differ in every filtered column. Mono is the only GR III, Hi-Contrast B&W
    // and B&W recipe, and Bleach is the only GR IV, Bleach Bypass and Color one, so any choice in
    // one section can narrow what another offers.
    setRecipes({catalogueRecipe("Mono", "1",
                                {{ExcelHeader::Camera, "GR III"},
                                 {ExcelHeader::Effect, "Hi-Contrast B&W"},
                                 {ExcelHeader::ColorOrBW, "B&W"}}),
                catalogueRecipe("Bleach", "2",
                                {{ExcelHeader::Camera, "GR IV"},
                                 {ExcelHeader::Effect, "Bleach Bypass"},
                                 {ExcelHeader::ColorOrBW, "Color"}})});
    // A fatal failure in SetUp skips the test body, so no test runs against a closed sheet.
    ASSERT_TRUE(host().tap("FILTER All"));
  }
  // The rows of a section of the sheet, by their titles.
  std::vector<TestNode> rows(const std::string& section) {
    std::vector<TestNode> found;
    // A section is matched by the exact text of its heading. An unknown title yields no rows, and
    // the "All" row is included because it is one of the buttons.
    for (const auto& heading : host().findAll("heading")) {
      if (heading.text() != section) continue;
      // Buttons are gathered from all descendants of the heading's parent, so that parent must
      // hold only this section's rows or other sections' buttons would mix in.
      for (auto button : heading.element().parent().select_nodes(".//button")) {
        found.emplace_back(button.node());
      }
    }
    return found;
  }
  Names titles(const std::string& section) {
    Names names;
    for (const auto& row : rows(section)) names.push_back(row.text());
    return names;
  }
  // The titles of the ticked rows of a section.
  Names ticked(const std::string& section) {
    Names names;
    for (const auto& row : rows(section)) {
      // A row counts as ticked when it draws the symbol of a selected SelectionIcon; unticked rows
      // draw another symbol, "circle" in the first test.
      if (row.symbol() == SelectionIcon{true}.symbolName()) names.push_back(row.text());
    }
    return names;
  }
  // The first row with the exact title is tapped. ASSERT_TRUE and FAIL return only from this
  // helper, so the calling test goes on after recording the failure.
  void choose(const std::string& section, const std::string& title) {
    for (const auto& row : rows(section)) {
      if (row.text() == title) {
        ASSERT_TRUE(host().tap(row)) << section << " " << title;
        return;
      }
    }
    FAIL() << "no row " << title << " in " << section;
  }
};

// The expected effect rows are sorted by name rather than in recipe order. The colour rows keep
// Color before B&W, which is neither alphabetical nor the recipes' order.
TEST_F(FilterViewTest, TheSheetOffersEveryChoiceWithAllTickedAtFirst) {
  EXPECT_TRUE(host().find("Filters"));
  EXPECT_EQ(sectionHeaders(host()),
            (Names{"Display", "By Camera", "By Effect", "By Color or B&W"}));
  EXPECT_EQ(titles("By Camera"), (Names{"All", "GR III", "GR IV"}));
  EXPECT_EQ(titles("By Effect"), (Names{"All", "Bleach Bypass", "Hi-Contrast B&W"}));
  EXPECT_EQ(titles("By Color or B&W"), (Names{"All", "Color", "B&W"}));
  for (const char* section : {"By Camera", "By Effect", "By Color or B&W"}) {
    EXPECT_EQ(ticked(section), Names{"All"}) << section;
  }
  EXPECT_EQ(rows("By Camera").back().symbol(), "circle");
}

TEST_F(FilterViewTest, ChoosingACameraOffersItsEffectsAndClearsTheEffectChoice) {
  choose("By Effect", "Bleach Bypass");
  choose("By Color or B&W", "Color");
  // By the first case of the next test, choosing Color on the line above has already put the
  // effect back to All. The camera choice then keeps Color ticked even though the only GR III
  // recipe is B&W.
  choose("By Camera", "GR III");
  EXPECT_EQ(titles("By Effect"), (Names{"All", "Hi-Contrast B&W"}));
  EXPECT_EQ(ticked("By Effect"), Names{"All"});
  EXPECT_EQ(ticked("By Color or B&W"), Names{"Color"}) << "the colour choice stays";
  // A chosen camera is stored as a one-element list in the store's filter, not only shown as
  // ticked.
  EXPECT_EQ(store_->filter->cameras, (std::optional<Names>{{"GR III"}}));
  choose("By Camera", "All");
  EXPECT_EQ(titles("By Effect"), (Names{"All", "Bleach Bypass", "Hi-Contrast B&W"}));
}

// The cases run in sequence on one sheet without a reset, so each starts from the ticks the
// previous one left. For example, the second case starts with B&W ticked; Color then replaces it,
// and Hi-Contrast B&W puts colour back to All. The last case shows that tapping an already ticked
// row keeps it ticked instead of unticking it.
TEST_F(FilterViewTest, EffectAndColourChoicesClearEachOther) {
  struct Case {
    const char* firstSection;
    const char* first;
    const char* secondSection;
    const char* second;
    Names effectTicks;
    Names colorTicks;
  };
  const Case cases[] = {
      {"By Effect", "Bleach Bypass", "By Color or B&W", "B&W", {"All"}, {"B&W"}},
      {"By Color or B&W", "Color", "By Effect", "Hi-Contrast B&W", {"Hi-Contrast B&W"}, {"All"}},
      {"By Effect", "Bleach Bypass", "By Color or B&W", "All", {"All"}, {"All"}},
      {"By Color or B&W", "Color", "By Effect", "All", {"All"}, {"All"}},
      {"By Effect", "Bleach Bypass", "By Effect", "Bleach Bypass", {"Bleach Bypass"}, {"All"}},
  };
  for (const auto& c : cases) {
    choose(c.firstSection, c.first);
    choose(c.secondSection, c.second);
    EXPECT_EQ(ticked("By Effect"), c.effectTicks) << c.first << " then " << c.second;
    EXPECT_EQ(ticked("By Color or B&W"), c.colorTicks) << c.first << " then " << c.second;
  }
}

TEST_F(FilterViewTest, ChoicesTakeEffectAtOnceAndArePersisted) {
  choose("By Color or B&W", "B&W");
  // The stored filter is read while the sheet is still open, which shows the choice was saved at
  // the tap and not on closing.
  EXPECT_EQ(DataObserver::loadStoredFilter().colorOrBW, "B&W");
  ASSERT_TRUE(host().dismissSheet());
  EXPECT_EQ(rowNames(host()), Names{"Mono"}) << "the list beneath follows";
  EXPECT_TRUE(host().find("B&W"));
}

TEST_F(FilterViewTest, ResetShowsOnlyWithChoicesAndClearsTheSearchToo) {
  ASSERT_TRUE(host().dismissSheet());
  ASSERT_TRUE(host().type("Search", "mono"));
  // Running the main queue until it is idle lets the typed search take effect before the sheet is
  // reopened.
  platform::dispatch::MainQueue::shared().runUntilIdle();
  ASSERT_TRUE(host().tap("FILTER All"));
  EXPECT_FALSE(host().button("Reset")) << "a search text alone is no choice";
  ASSERT_TRUE(host().toggle("Sort by Collection"));
  EXPECT_TRUE(store_->filter->groupByCollection);
  ASSERT_TRUE(host().button("Reset"));
  choose("By Camera", "GR IV");

  ASSERT_TRUE(host().tap("Reset"));
  // Reset brings back the whole default filter, clearing both the grouping toggle and the camera
  // choice.
  EXPECT_EQ(store_->filter.get(), defaultFilter);
  EXPECT_FALSE(host().button("Reset"));
  EXPECT_EQ(root().sheetChoice(), SheetChoice::filter) << "the sheet stays open";
  EXPECT_EQ(host().findAll("searchbox").front().value(), "");
}

TEST_F(FilterViewTest, DoneAndSwipingDownBothCloseAndKeepTheChoices) {
  // The first iteration closes with Done and the second by swiping. The second starts on the sheet
  // reopened at the end of the first through the row titled with that iteration's camera, so
  // choosing GR IV replaces GR III.
  for (bool swipe : {false, true}) {
    choose("By Camera", swipe ? "GR IV" : "GR III");
    ASSERT_TRUE(swipe ? host().dismissSheet() : host().tap("Done"));
    EXPECT_EQ(root().sheetChoice(), std::nullopt);
    EXPECT_EQ(store_->filter->cameras->front(), swipe ? "GR IV" : "GR III");
    ASSERT_TRUE(host().tap(swipe ? "FILTER GR IV" : "FILTER GR III"));
  }
}

}  // namespace
}  // namespace ombri::test
