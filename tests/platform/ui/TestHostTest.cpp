// The test host's round trips on a tiny screen: type, tap, toggle, select, navigate, read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/UiTestSupport.h"

namespace platform::ui {
namespace {

using testing::bindMainQueue;

// A small shopping list: add items by name, mark them urgent, sort, open one.
class ShoppingView : public Screen {
 public:
  // Tapping a row pushes its item text onto path_ through the binding, and the closure builds that
  // value's page. The page's title is the item itself, so the pushed page's only heading reads
  // e.g. "figs".
  View body() override {
    return NavigationStack<std::string>(
        Binding<std::vector<std::string>>::to(path_), list(),
        [](const std::string& item) { return Text("About " + item).navigationTitle(item); });
  }

 private:
  // Rebuilt from the fields on every render. Only a copy is reordered, so items_ stays ascending,
  // and switching the picker back to "az" needs no resort.
  View list() {
    std::vector<View> rows;
    auto sorted = items_;
    // Reverse iterators sort the copy descending, so {"apples","pears"} draws pears first. Any
    // other order_ keeps the ascending order items_ already has.
    if (order_ == "za") std::sort(sorted.rbegin(), sorted.rend());
    for (const auto& item : sorted) {
      // Urgency is one flag for the whole list, so the star is drawn in every row at once. Each
      // row takes its item text as its id.
      rows.push_back(
          NavigationLink(
              item,
              HStack({Text(item), Spacer(),
                      isUrgent_ ? Image::symbol("star.fill").foregroundColor(Color::red) : View()}))
              .id(item));
    }
    // The picker sits inside the toolbar menu, so its option labels stay off the page until the
    // menu opens.
    return List({Section("Add", {TextField("Item", Binding<std::string>::to(draft_)),
                                 Button("Add", [this] { add(); }),
                                 Toggle("Urgent", Binding<bool>::to(isUrgent_))}),
                 Section("Items", rows)})
        .navigationTitle("Shopping")
        .toolbar({{ToolbarPlacement::trailing,
                   Menu(Image::symbol("ellipsis.circle"),
                        {Picker("Sort", Binding<std::string>::to(order_),
                                {{"Name A-Z", "az", ""}, {"Name Z-A", "za", ""}})})}});
  }
  // An empty draft adds nothing. Otherwise the item is appended, all items are re-sorted
  // ascending, and the draft is cleared, which empties the bound text field on the next frame.
  void add() {
    if (draft_.empty()) return;
    items_.push_back(draft_);
    std::sort(items_.begin(), items_.end());
    draft_.clear();
  }

  std::vector<std::string> path_;
  std::vector<std::string> items_;
  std::string draft_;
  std::string order_ = "az";
  bool isUrgent_ = false;
};

class TestHostTest : public ::testing::Test {
 protected:
  void SetUp() override { bindMainQueue(); }
};

// Only buttons with the navigation-link class count, in page order, so the Add button and the
// toolbar menu are left out and just the list rows are read.
std::vector<std::string> itemTexts(const TestHost& host) {
  std::vector<std::string> items;
  for (const auto& row : host.findAll("button")) {
    if (row.hasClass("ui-navigation-link")) items.push_back(row.text());
  }
  return items;
}

// "pears" is added before "apples", yet add() sorts, so the rows read apples then pears.
TEST_F(TestHostTest, TypingAndTappingAddsRowsAndClearsTheField) {
  TestHost host([] { return std::make_unique<ShoppingView>(); });
  ASSERT_TRUE(host.type("Item", "pears"));
  ASSERT_TRUE(host.tap("Add"));
  ASSERT_TRUE(host.type("Item", "apples"));
  ASSERT_TRUE(host.tap("Add"));
  EXPECT_EQ(itemTexts(host), (std::vector<std::string>{"apples", "pears"}));
  EXPECT_EQ(host.findAll("textbox").front().value(), "");
  auto texts = host.visibleTexts();
  EXPECT_EQ(texts.front(), "Shopping") << "the title leads the page";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Name A-Z"), 0)
      << "a closed menu's items do not show";
}

TEST_F(TestHostTest, TogglingAndSelectingChangeWhatShows) {
  TestHost host([] { return std::make_unique<ShoppingView>(); });
  for (const char* item : {"apples", "pears"}) {
    ASSERT_TRUE(host.type("Item", item));
    ASSERT_TRUE(host.tap("Add"));
  }
  ASSERT_TRUE(host.toggle("Urgent"));
  EXPECT_TRUE(host.findAll("switch").front().isChecked());
  auto row = host.find("apples");
  ASSERT_TRUE(row);
  // The star is a sibling of the item's text inside its row stack, so the search starts at the
  // found text's parent.
  auto star = row->element().parent().find_child_by_attribute("data-symbol", "star.fill");
  ASSERT_TRUE(star);
  EXPECT_EQ(TestNode(star).foregroundColor(), "red");

  ASSERT_TRUE(host.select("Sort", "za"));
  EXPECT_EQ(itemTexts(host), (std::vector<std::string>{"pears", "apples"}));
  EXPECT_FALSE(host.select("Sort", "sideways")) << "only offered values are taken";
  // Tapping the menu item by its label picks its value "az", which restores ascending order.
  EXPECT_TRUE(host.tap("Name A-Z"));
  EXPECT_EQ(itemTexts(host), (std::vector<std::string>{"apples", "pears"}));
}

TEST_F(TestHostTest, NavigationPushesAPageWithABackButtonAndPopsIt) {
  TestHost host([] { return std::make_unique<ShoppingView>(); });
  ASSERT_TRUE(host.type("Item", "figs"));
  ASSERT_TRUE(host.tap("Add"));
  EXPECT_FALSE(host.pop()) << "the root page has no back button";
  // Tapping the row pushes "figs", covering the list page.
  ASSERT_TRUE(host.tap("figs"));
  EXPECT_TRUE(host.find("About figs"));
  EXPECT_FALSE(host.find("Add")) << "the list page is covered";
  auto headings = host.findAll("heading");
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings.front().text(), "figs");
  // Popping shrinks the path back to empty and shows the list again.
  ASSERT_TRUE(host.pop());
  EXPECT_TRUE(host.find("Add"));
  EXPECT_FALSE(host.find("About figs"));
}

}  // namespace
}  // namespace platform::ui
