/*
 * Implements the detail fixture and its helpers. SetUp binds the main queue to a manual clock,
 * creates a fresh device root and empties the shared store's favourites; TearDown drains pending
 * work before dropping the root. The free helpers read the host's rendered frame: the strip's
 * height, a row's value text and the divider count.
 */
#include "tests/app/detail/DetailTest.h"

#include <vector>

#include "app/detail/RecipeView.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/ui/Screen.h"

namespace ombri::test {

using platform::dispatch::MainQueue;
using namespace platform::ui;

namespace {

class DetailHostView : public Screen {
 public:
  explicit DetailHostView(Recipe recipe) : recipe_(std::move(recipe)) {}
  View body() override { return NavigationStack(Embed<RecipeView>("recipe", recipe_)); }

 private:
  Recipe recipe_;
};

}  // namespace

void DetailTest::SetUp() {
  MainQueue::shared().bind(std::make_shared<platform::dispatch::ManualClock>());
  root_.emplace("OmbriRecipes");
  // The store is shared by every test, so favourites and colours left by earlier tests are cleared
  // before settling.
  store().favorites.set({});
  store().favoritesColors.set({});
  settle();
}

void DetailTest::TearDown() {
  // Queued work finishes while the temporary root still exists.
  settle();
  root_.reset();
}

void DetailTest::settle() {
  // Until nothing is left: work that posts more work settles too, however slow the machine.
  do {
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
  } while (MainQueue::shared().runUntilIdle() > 0);
}

std::unique_ptr<TestHost> DetailTest::showDetail(const Recipe& recipe) {
  return std::make_unique<TestHost>([recipe] { return std::make_unique<DetailHostView>(recipe); });
}

Recipe recipeWith(std::initializer_list<std::pair<ExcelHeader, std::string>> cells) {
  Recipe recipe;
  for (const auto& [header, text] : cells) recipe.dict.set(header, text);
  return recipe;
}

std::optional<TestNode> starButton(const TestHost& host) { return host.button("Favorite"); }

std::string stripHeight(const TestHost& host) {
  // The first horizontal scroller's parent holds the height: from "height:200px;" the text after
  // the 7 characters of "height:" up to ";" is "200px".
  for (const TestNode& node : host.findAll("")) {
    if (!node.hasClass("ui-scroll-horizontal")) continue;
    std::string style = TestNode(node.element().parent()).attribute("style");
    auto at = style.find("height:");
    if (at == std::string::npos) return {};
    return style.substr(at + 7, style.find(';', at) - at - 7);
  }
  return {};
}

std::optional<std::string> rowValue(const TestHost& host, std::string_view key) {
  auto keyText = host.find(key);
  if (!keyText) return std::nullopt;
  pugi::xml_node row = keyText->element().parent();
  pugi::xml_node value;
  // The last ui-text child of the key's parent is taken as the value; if that child is the key
  // itself, the row shows no value.
  for (pugi::xml_node child : row.children()) {
    if (TestNode(child).hasClass("ui-text")) value = child;
  }
  if (!value || value == keyText->element()) return std::nullopt;
  return std::string(value.text().get());
}

int dividerCount(const TestHost& host) {
  int count = 0;
  const std::string& html = host.html();
  for (auto at = html.find("<hr class=\"ui-divider"); at != std::string::npos;
       at = html.find("<hr class=\"ui-divider", at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace ombri::test
