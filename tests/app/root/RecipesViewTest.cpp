// The root screen: opening recipes by link in both layouts, links waiting for the stores' first
// load, random and gallery destinations, the toolbar, the search field and the first load.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/root/OpenRecipeRequests.h"
#include "app/root/RecipesView.h"
#include "core/CatalogueRefreshEvent.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/app/root/RootTest.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/Gate.h"
#include "tests/support/LoopbackServer.h"

namespace ombri::test {
namespace {

using platform::dispatch::MainQueue;

class RecipesViewTest : public RootTest {
 protected:
  // Shows the root at `width`, phone width by default, and loads two catalogue recipes with ids
  // A01 and B02.
  void showCatalogue(int width = kPhoneWidth) {
    show(width);
    setRecipes({catalogueRecipe("Kodachrome", "A01"), catalogueRecipe("Tri-X", "B02")});
  }
  // The shown recipe's "Recipe ID" (or the destination's id) in the stack and in the detail
  // column.
  static std::string shownId(const RecipesViewDestination& destination) {
    // Recipe destinations are identified by their recipe's id; others, such as the gallery or a
    // random screen, by the destination's own id.
    const Recipe* recipe = destination.recipeValue();
    return recipe ? recipe->id() : destination.id();
  }
  std::string pushedId() {
    return root().navigationPath().empty() ? "" : shownId(root().navigationPath().back());
  }
  std::string detailId() {
    return root().recipesViewDestination() ? shownId(*root().recipesViewDestination()) : "";
  }
  // All text of the split view's detail column.
  std::string detailText() {
    // Any element of the list page leads to the document's root, where the detail column is found
    // by its class. The two fallback strings tell a missing page apart from a missing column.
    auto row = host().find("FILTER");
    if (!row) return "no page";
    auto column = row->element().root().find_node([](pugi::xml_node node) {
      return std::string(node.attribute("class").value()).find("ui-split-detail") !=
             std::string::npos;
    });
    return column ? platform::ui::TestNode(column).text() : "no detail column";
  }
  std::vector<std::string> highlightedRows() {
    std::vector<std::string> names;
    for (const auto& name : rowNames(host())) {
      // A row counts as highlighted only when aria-current is exactly "true".
      if (recipeRow(host(), name)->attribute("aria-current") == "true") names.push_back(name);
    }
    return names;
  }
};

TEST_F(RecipesViewTest, LinksOpenTheirRecipeAfterEmptyingTheStackWhateverTheScheme) {
  struct Case {
    const char* url;
    const char* opened;  // empty: nothing happens
  };
  const Case cases[] = {
      {"ombrirecipes://recipe/A01", "A01"},
      {"https://example.com//recipe/B02", "B02"},  // the scheme is not looked at
      {"other://recipe/A01/", "A01"},              // a trailing slash does not count
      {"ombrirecipes://recipe/A%30%31", "A01"},    // the id is percent-decoded
      {"ombrirecipes://recipe/", ""},              // the id "/" matches nothing
      {"ombrirecipes://recipe/a01", ""},           // ids compare case-sensitively
      {"ombrirecipes://recipes/A01", ""},          // no "//recipe/" in it
      {"ombrirecipes:/recipe/A01", ""},
      {"not a url", ""},
  };
  showCatalogue();
  for (const auto& [url, opened] : cases) {
    // Pushing the gallery first means a handled link must empty the stack and then push. A size of
    // one with the recipe on top shows both steps; a rejected link leaves the gallery on top.
    root().showGallery();
    handleOpenURL(url);
    host().render();
    if (*opened) {
      ASSERT_EQ(root().navigationPath().size(), 1u) << url;
      EXPECT_EQ(pushedId(), opened) << url;
      EXPECT_EQ(detailId(), opened) << url;
    } else {
      EXPECT_EQ(pushedId(), "gallery") << url << " leaves the stack alone";
    }
  }
}

TEST_F(RecipesViewTest, ALinkInTheCompactLayoutPushesTheRecipePage) {
  showCatalogue();
  // Tapping a row first puts another recipe on the stack, which the link has to replace.
  ASSERT_TRUE(host().tap("Tri-X"));
  handleOpenURL("ombrirecipes://recipe/A01");
  host().render();
  EXPECT_EQ(root().navigationPath().size(), 1u);
  EXPECT_TRUE(host().find("Kodachrome")) << "the recipe's page shows";
  EXPECT_FALSE(host().find("Tri-X"));
  // One pop reaches the list, so the link's page was the stack's only entry.
  ASSERT_TRUE(host().pop());
  EXPECT_TRUE(host().find("FILTER"));
}

TEST_F(RecipesViewTest, TheSplitLayoutShowsTheSelectionBesideTheListOrAPlaceholder) {
  showCatalogue(kTabletWidth);
  EXPECT_TRUE(host().find("Select a Recipe"));
  EXPECT_EQ(host().find("Select a Recipe")->foregroundColor(), "secondary");
  ASSERT_TRUE(host().tap("Tri-X"));
  EXPECT_EQ(detailId(), "B02");
  EXPECT_TRUE(host().find("FILTER")) << "the list stays beside the detail";
  EXPECT_FALSE(host().find("Select a Recipe"));
  handleOpenURL("ombrirecipes://recipe/A01");
  host().render();
  EXPECT_EQ(detailId(), "A01");
  // The linked recipe's row becomes the highlighted one, just as a tap would make it.
  EXPECT_EQ(recipeRow(host(), "Kodachrome")->attribute("aria-current"), "true");
}

// Rows sharing an id (or all without one) are still different rows: selecting one shows that
// recipe and highlights that row alone, and a link to the id opens the first of them.
TEST_F(RecipesViewTest, TheSplitLayoutSelectsRowsSharingAnIdOneByOne) {
  struct Case {
    const char* id;
    std::vector<std::string> names;  // in catalogue order, already A to Z
  };
  const Case cases[] = {
      {"A01", {"Agfa", "Kodachrome", "Portra"}},
      {"", {"Ektar", "Velvia"}},
  };
  for (const auto& [id, names] : cases) {
    SCOPED_TRACE(id);
    show(kTabletWidth);
    std::vector<Recipe> recipes;
    for (const auto& name : names) recipes.push_back(catalogueRecipe(name, id));
    setRecipes(recipes);
    // The order last, first, last checks that selection moves between rows sharing an id instead
    // of sticking to the first match.
    for (const auto& name : {names.back(), names.front(), names.back()}) {
      ASSERT_TRUE(host().tap(name));
      EXPECT_NE(detailText().find(name), std::string::npos) << name;
      for (const auto& other : names) {
        if (other != name) {
          EXPECT_EQ(detailText().find(other), std::string::npos) << other;
        }
      }
      EXPECT_EQ(highlightedRows(), std::vector<std::string>{name});
    }
    if (*id) {
      handleOpenURL(std::string("ombrirecipes://recipe/") + id);
      host().render();
      // A link to a shared id selects the first row in catalogue order.
      EXPECT_EQ(highlightedRows(), std::vector<std::string>{names.front()}) << "the first";
    }
  }
}

TEST_F(RecipesViewTest, ChangingTheSizeClassKeepsTheLastRequest) {
  showCatalogue(kTabletWidth);
  handleOpenURL("ombrirecipes://recipe/B02");
  // Narrowing to phone width turns the split selection into a pushed page; widening again shows it
  // back in the detail column.
  host().window().setWidth(kPhoneWidth);
  host().render();
  EXPECT_EQ(pushedId(), "B02");
  EXPECT_FALSE(host().find("FILTER")) << "the compact stack shows the recipe page on top";
  host().window().setWidth(kTabletWidth);
  host().render();
  EXPECT_TRUE(host().find("FILTER"));
  EXPECT_EQ(detailId(), "B02");
}

class RecipesViewHeldCatalogueTest : public RecipesViewTest {
 protected:
  // The catalogue download waits at the gate, then fails: its first load has not ended until
  // the test opens the gate.
  void SetUp() override {
    RecipesViewTest::SetUp();
    // Each request marks its arrival and waits at the gate until the gate opens, then answers 503,
    // so the first load ends as a failure.
    server_.server().Get("/catalogue.xlsx", [this](const auto&, auto& response) {
      gate_.pass();
      response.status = 503;
    });
    server_.start();
    // The store is replaced after the server starts, so the root that show() builds uses the held
    // catalogue address.
    store_ = std::make_shared<DataObserver>(
        DataObserverOptions{.catalogueURL = server_.url("/catalogue.xlsx")});
    holdsCatalogueLoad_ = true;
  }
  void TearDown() override {
    // Opening the gate at teardown releases any request still waiting, including in tests that
    // never call endCatalogueLoad.
    gate_.open();
    RecipesViewTest::TearDown();
  }
  void endCatalogueLoad() {
    // The subscription is made before the gate opens so the failure event cannot be missed.
    // `reported` is atomic because the event may be sent from another thread.
    std::atomic<bool> reported = false;
    auto token = catalogueRefreshEvents().subscribe([&](const auto&) { reported = true; });
    ASSERT_TRUE(gate_.waitForArrivals(1));
    gate_.open();
    // Polls up to 2000 times at 10 ms each, about 20 seconds in all, for the refresh event.
    for (int attempt = 0; attempt < 2000 && !reported; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(reported);
    settle();
  }

 private:
  Gate gate_;
  LoopbackServer server_;
};

TEST_F(RecipesViewHeldCatalogueTest, ALinkWaitsForTheCatalogueEvenWhenCustomRecipesAreKnown) {
  show();
  setCustomRecipes({customRecipe("Mine", "C1")});
  handleOpenURL("ombrirecipes://recipe/A01");
  host().render();
  // Custom recipes alone do not resolve the link while the catalogue's first load is still held.
  EXPECT_TRUE(root().navigationPath().empty());
  setRecipes({catalogueRecipe("Kodachrome", "A01")});
  // The waiting request opens once catalogue recipes are set, even though the held load itself has
  // not ended.
  EXPECT_EQ(pushedId(), "A01") << "opened as soon as the catalogue is there";
}

TEST_F(RecipesViewHeldCatalogueTest, ACatalogueThatCannotLoadEndsTheWaitWithALogLine) {
  show();
  handleOpenURL("ombrirecipes://recipe/A01");
  // %0A decodes to a line feed. The expected log line below shows it written as \x0A, keeping the
  // message on one line.
  handleOpenURL("ombrirecipes://recipe/C%0A1");
  endCatalogueLoad();
  EXPECT_TRUE(log_.contains("No recipe has the id 'A01'; the request to open it was dropped."));
  EXPECT_TRUE(log_.contains("No recipe has the id 'C\\x0A1'; the request to open it was dropped."))
      << "an id from a link cannot break the log's lines";
  setRecipes({catalogueRecipe("Kodachrome", "A01")});
  // Time passes after the recipe appears and the stack still stays empty.
  advance(5.0);
  EXPECT_TRUE(root().navigationPath().empty()) << "a dropped request is never retried";
}

TEST_F(RecipesViewTest, AnIdMatchingNothingOnceRecipesAreKnownIsDroppedWithoutRetry) {
  showCatalogue();
  // With recipes already loaded, an unknown id is logged and dropped at once.
  handleOpenURL("ombrirecipes://recipe/Z99");
  EXPECT_TRUE(log_.contains("No recipe has the id 'Z99'; the request to open it was dropped."));
  setRecipes({catalogueRecipe("Kodachrome", "A01"), catalogueRecipe("Late", "Z99")});
  advance(5.0);
  EXPECT_TRUE(root().navigationPath().empty());
}

TEST_F(RecipesViewTest, CustomRecipeIdsOpenTheCustomScreenButCatalogueIdsWin) {
  show();
  // C1 exists only as a custom recipe and opens the custom screen. A01 is also a custom id, but
  // once a catalogue recipe has it, the catalogue one opens instead.
  setCustomRecipes({customRecipe("Mine", "C1"), customRecipe("Shadowed", "A01")});
  handleOpenURL("ombrirecipes://recipe/C1");
  host().render();
  ASSERT_EQ(pushedId(), "C1");
  EXPECT_TRUE(root().navigationPath().back().recipeValue()->isSourcedFromCustomRecipe);
  EXPECT_TRUE(host().button("Recipe Actions")) << "the custom recipe screen's menu";

  setRecipes({catalogueRecipe("Kodachrome", "A01")});
  handleOpenURL("ombrirecipes://recipe/A01");
  host().render();
  EXPECT_FALSE(root().navigationPath().back().recipeValue()->isSourcedFromCustomRecipe);
  EXPECT_TRUE(host().find("Kodachrome"));
}

TEST_F(RecipesViewTest, ShufflingTwiceGivesTwoFreshRandomScreens) {
  show();
  ASSERT_TRUE(host().tap("Shuffle"));
  std::string first = pushedId();
  EXPECT_TRUE(host().find("Selecting a random recipe..."));
  EXPECT_NE(first, detailId()) << "stack and detail column get tokens of their own";
  auto places = host().window().screenPlaces();
  ASSERT_TRUE(host().pop());
  ASSERT_TRUE(host().tap("Shuffle"));
  EXPECT_NE(pushedId(), first);
  EXPECT_EQ(pushedId().size(), 36u) << "a UUID";
  EXPECT_NE(host().window().screenPlaces(), places) << "the first screen's place is gone";
}

TEST_F(RecipesViewTest, ToolbarAndMenuOpenSheetsAndDestinations) {
  showCatalogue();
  ASSERT_TRUE(host().tap("Discover Recipes"));
  EXPECT_EQ(pushedId(), "gallery");
  EXPECT_EQ(detailId(), "gallery");
  EXPECT_TRUE(host().find("Every Ombri Recipes photo in one place."));
  ASSERT_TRUE(host().pop());

  struct Case {
    const char* control;
    SheetChoice choice;
    const char* shows;
  };
  // Each control opens its sheet and sets sheetChoice. Dismissing resets sheetChoice to nothing,
  // so each case starts with no sheet.
  const Case cases[] = {{"Settings", SheetChoice::settings, "Settings"},
                        {"New Custom Recipe", SheetChoice::newRecipe, "New Recipe"},
                        {"FILTER All", SheetChoice::filter, "Filters"}};
  for (const auto& [control, choice, shows] : cases) {
    ASSERT_TRUE(host().tap(control)) << control;
    EXPECT_EQ(root().sheetChoice(), choice) << control;
    EXPECT_TRUE(host().find(shows)) << control;
    ASSERT_TRUE(host().dismissSheet());
    EXPECT_EQ(root().sheetChoice(), std::nullopt);
  }
}

TEST_F(RecipesViewTest, AnOpenRequestUnderASheetChangesTheStackAndLeavesTheSheet) {
  showCatalogue();
  ASSERT_TRUE(host().tap("FILTER All"));
  handleOpenURL("ombrirecipes://recipe/A01");
  host().render();
  // The link changes the stack beneath the open sheet without dismissing the sheet.
  EXPECT_EQ(root().sheetChoice(), SheetChoice::filter);
  EXPECT_EQ(pushedId(), "A01");
  EXPECT_EQ(detailId(), "A01");
  EXPECT_TRUE(host().find("Filters"));
}

TEST_F(RecipesViewTest, TypingInTheSearchFieldAssignsTheQueryOnALaterTurn) {
  showCatalogue();
  ASSERT_TRUE(host().type("Search", "tri"));
  EXPECT_EQ(store_->filter->searchQuery, "") << "not assigned while the action runs";
  // Draining the queue runs the deferred assignment. The render after it filters the list down to
  // the one matching row.
  MainQueue::shared().runUntilIdle();
  host().render();
  EXPECT_EQ(store_->filter->searchQuery, "tri");
  EXPECT_EQ(rowNames(host()), std::vector<std::string>{"Tri-X"});
  EXPECT_EQ(host().findAll("searchbox").front().value(), "tri");
}

TEST_F(RecipesViewTest, StaleAndUnknownControlsAreIgnored) {
  showCatalogue();
  // The row's control id is captured before the list changes, so the tap afterwards targets a
  // control that no longer exists.
  std::string rowId = recipeRow(host(), "Tri-X")->controlId();
  setRecipes({catalogueRecipe("Kodachrome", "A01")});
  EXPECT_FALSE(host().send({rowId, platform::ui::ActionKind::tap, ""})) << "its row is gone";
  // An id that no render produced is rejected as well.
  EXPECT_FALSE(host().send({"c999999", platform::ui::ActionKind::tap, ""}));
  EXPECT_TRUE(root().navigationPath().empty());
}

TEST_F(RecipesViewTest, ShowingTheRootLoadsTheCatalogueAndTheCustomRecipes) {
  CatalogueServer server;
  server.answer(200, catalogueWorkbook({"Served"}));
  store_ = std::make_shared<DataObserver>(DataObserverOptions{.catalogueURL = server.url()});
  // Custom recipes are written to the shared defaults before show(), in the encoded form, so the
  // root's first load finds them.
  ASSERT_TRUE(sharedDefaults()->set(
      CUSTOM_RECIPES_DEFAULTS_KEY,
      platform::defaults::Bytes{*encodeCustomRecipes({customRecipe("Stored", "C1")})}));
  show();
  // Both loads finish asynchronously, so the queue runs until both stores are non-empty, with a
  // limit of 20.
  ASSERT_TRUE(MainQueue::shared().runUntil(
      [&] { return !store_->recipes->empty() && !customStore_->customRecipes->empty(); }, 20));
  host().render();
  auto names = rowNames(host());
  // Sorted, because this test does not check the order of catalogue and custom rows.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Served", "Stored"}));
}

}  // namespace
}  // namespace ombri::test
