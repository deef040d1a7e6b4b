/*
 * Helpers build catalogue and custom recipes and read the shown rows, section headers and single
 * rows from a test host, while the fixture drives a RecipesView on a main queue bound to a manual
 * clock. SetUp binds the clock and makes stores whose catalogue address is a closed loopback port.
 * show() builds the screen inside the host, settles, and waits for the first catalogue load to end
 * unless a test holds it. The setters and advance() change state, run the main queue's ready tasks
 * and redraw. host() and root() are valid only after show().
 */
#include "tests/app/root/RootTest.h"

#include "core/CatalogueRefreshEvent.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/Patience.h"

namespace ombri::test {

using platform::dispatch::MainQueue;
using platform::ui::TestHost;
using platform::ui::TestNode;

// Cells are set after the name and id, in list order; an empty list leaves only those two cells.
Recipe catalogueRecipe(const std::string& name, const std::string& id,
                       std::initializer_list<std::pair<ExcelHeader, std::string>> cells) {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::Recipe, name);
  recipe.dict.set(ExcelHeader::RecipeID, id);
  for (const auto& [header, text] : cells) recipe.dict.set(header, text);
  return recipe;
}

CustomRecipe customRecipe(const std::string& name, const std::string& id) {
  // make() gives a fresh recipe whose id is then overwritten, so tests can refer to it by a known
  // id.
  CustomRecipe recipe = CustomRecipe::make();
  recipe.id = id;
  recipe.name = name;
  return recipe;
}

std::vector<std::string> rowNames(const TestHost& host) {
  std::vector<std::string> names;
  // Only buttons with the navigation-link class count as rows; order follows findAll.
  for (const auto& button : host.findAll("button")) {
    if (button.hasClass("ui-navigation-link")) names.push_back(button.text());
  }
  return names;
}

std::vector<std::string> sectionHeaders(const TestHost& host) {
  std::vector<std::string> headers;
  for (const auto& heading : host.findAll("heading")) {
    if (heading.hasClass("ui-section-header")) headers.push_back(heading.text());
  }
  return headers;
}

// The first match wins: if two rows show the same name, only the earlier one is returned.
std::optional<TestNode> recipeRow(const TestHost& host, const std::string& name) {
  for (const auto& button : host.findAll("button")) {
    if (button.hasClass("ui-navigation-link") && button.text() == name) return button;
  }
  return std::nullopt;
}

void RootTest::SetUp() {
  clock_ = std::make_shared<platform::dispatch::ManualClock>();
  // Binding the main queue to the manual clock leaves advance() to decide when delayed tasks fall
  // due.
  MainQueue::shared().bind(clock_);
  // Nothing listens there: the catalogue download fails at once, as when offline.
  store_ = std::make_shared<DataObserver>(DataObserverOptions{
      .catalogueURL =
          "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/Ombri+Recipes.xlsx"});
  customStore_ = CustomRecipesObserver::create();
}

void RootTest::TearDown() {
  // The host goes first, then settle runs any work still queued before the stores are destroyed
  // with the fixture.
  host_.reset();
  settle();
}

void RootTest::show(int width) {
  // Set on any refresh event, success or failure alike.
  bool catalogueLoadEnded = false;
  auto loadEnds = catalogueRefreshEvents().subscribe(
      [&catalogueLoadEnded](const CatalogueRefreshEvent&) { catalogueLoadEnded = true; });
  host_ = std::make_unique<TestHost>(
      [this]() -> std::unique_ptr<platform::ui::Screen> {
        auto screen = std::make_unique<RecipesView>(*store_, *customStore_);
        // root_ is recorded when the host calls this factory.
        root_ = screen.get();
        return screen;
      },
      width);
  // The root's first appearance starts the stores' loads; let them end before tests set fields.
  // The download's outcome comes through the HTTP client's own thread, which settling does not
  // wait for.
  settle();
  if (!holdsCatalogueLoad_) {
    // A false result from runUntil fails the test, but show() still renders below.
    EXPECT_TRUE(MainQueue::shared().runUntil([&] { return catalogueLoadEnded; }, kPatienceSeconds))
        << "the catalogue's first download never ended";
  }
  host_->render();
}

void RootTest::settle() {
  // Until nothing is left: work that posts more work settles too, however slow the machine.
  do {
    // Pool jobs may post to the main queue and main-queue tasks may start pool jobs, so the loop
    // repeats until a pass runs no task; a pool job posting one task gives a first pass of 1, then
    // a second of 0.
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
  } while (MainQueue::shared().runUntilIdle() > 0);
}

void RootTest::advance(double seconds) {
  // Only tasks whose time falls within the step become due; unlike settle, pool work is not
  // awaited.
  clock_->advance(seconds);
  MainQueue::shared().runUntilIdle();
  // The guard lets tests change the clock or data before show().
  if (host_) host_->render();
}

void RootTest::setRecipes(std::vector<Recipe> recipes) {
  // Sets the store's field directly, bypassing its loading; running the queue delivers the change
  // before the redraw.
  store_->recipes.set(std::move(recipes));
  MainQueue::shared().runUntilIdle();
  if (host_) host_->render();
}

void RootTest::setCustomRecipes(std::vector<CustomRecipe> recipes) {
  customStore_->customRecipes.set(std::move(recipes));
  MainQueue::shared().runUntilIdle();
  if (host_) host_->render();
}

}  // namespace ombri::test
