#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/CatalogueURL.h"
#include "core/CatalogueWorkbook.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/files/Locations.h"
#include "platform/net/NetError.h"
#include "tests/core/StoreTest.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/ZipFixture.h"

namespace ombri::test {
namespace {

using platform::defaults::Bytes;
using platform::net::NetErrorCode;

constexpr std::string_view kNothingStored =
    "Something went wrong. Couldn't load data from user defaults.";

class CatalogueRefresh : public StoreTest {
 protected:
  // Records every assignment of `recipes` by name.
  void recordRecipes(DataObserver& store) {
    recipesToken_ = store.recipes.observe([this](const std::vector<Recipe>& recipes) {
      assignedRecipes_.push_back(namesOf(recipes));
    });
  }

  std::vector<std::vector<std::string>> assignedRecipes_;
  platform::publisher::Subscription recipesToken_;
};

std::optional<std::string> sharedCatalogueBytes() {
  auto shared = sharedDefaults();
  return shared ? shared->data("RecipesExcel") : std::nullopt;
}

TEST_F(CatalogueRefresh, FirstLaunchOfflineShowsNothingThenALaterLoadFillsTheCatalogue) {
  const int port = closedLoopbackPort();
  auto store = makeStore("http://127.0.0.1:" + std::to_string(port) + "/Ombri+Recipes.xlsx");
  recordRecipes(*store);

  store->loadData();
  ASSERT_TRUE(waitFor([&] { return eventCount() == 1 && assignedRecipes_.size() == 1; }));
  EXPECT_TRUE(log_.contains(kNothingStored));
  EXPECT_TRUE(store->recipes->empty());
  EXPECT_TRUE(store->customRecipeOptions->empty());
  ASSERT_NE(events()[0].failure(), nullptr);
  EXPECT_EQ(events()[0].failure()->error.code, NetErrorCode::cannotConnectToHost);
  EXPECT_TRUE(log_.contains(events()[0].failure()->error.description));

  CatalogueServer server(port);
  const std::string workbook = catalogueWorkbook({"Classic", "Bright"});
  server.answer(200, workbook);
  store->loadData();
  ASSERT_TRUE(waitFor([&] { return eventCount() == 2 && assignedRecipes_.size() == 3; }));
  settle();
  ASSERT_NE(events()[1].success(), nullptr);
  EXPECT_EQ(events()[1].success()->date, kRefreshTime);
  EXPECT_EQ(eventCount(), 2u);
  EXPECT_EQ(namesOf(store->recipes.get()), (std::vector<std::string>{"Classic", "Bright"}));
  EXPECT_EQ(store->customRecipeOptions->size(), 1u);
  EXPECT_EQ(sharedCatalogueBytes(), workbook);
  EXPECT_EQ(server.lastCacheControl(), "no-cache");
}

TEST_F(CatalogueRefresh, TwoQuickLoadsDownloadTwiceAndReportTwoSuccesses) {
  CatalogueServer server;
  // Each download brings a catalogue of its own, so showing a stale one cannot pass.
  const std::vector<std::string> downloads = {catalogueWorkbook({"Classic"}),
                                              catalogueWorkbook({"Classic", "Bright"})};
  server.answerInTurn(downloads);
  auto store = makeStore(server.url());
  recordRecipes(*store);

  store->loadData();
  store->loadData();
  ASSERT_TRUE(waitFor([&] { return eventCount() == 2 && assignedRecipes_.size() == 4; }))
      << eventCount() << " events, " << assignedRecipes_.size() << " assignments; log:\n"
      << ::testing::PrintToString(log_.lines());
  settle();
  EXPECT_EQ(server.requestCount(), 2);
  for (const CatalogueRefreshEvent& event : events()) EXPECT_NE(event.success(), nullptr);
  // Both downloads were shown, and what shows at the end is the one stored last.
  const std::vector<std::vector<std::string>> downloaded = {{"Classic"}, {"Classic", "Bright"}};
  for (const auto& names : downloaded) {
    EXPECT_NE(std::ranges::find(assignedRecipes_, names), assignedRecipes_.end());
  }
  ASSERT_TRUE(sharedCatalogueBytes());
  EXPECT_EQ(store->recipes.get(), parseCatalogueWorkbook(*sharedCatalogueBytes()).recipes);
  EXPECT_EQ(assignedRecipes_.back(), namesOf(store->recipes.get()));
}

TEST_F(CatalogueRefresh, AnOlderCopyInTheAppsOwnStoreIsReadThenMovedByTheNextDownload) {
  ASSERT_TRUE(standardDefaults()->set("RecipesExcel", Bytes{catalogueWorkbook({"Old"})}));
  CatalogueServer server;
  const std::string workbook = catalogueWorkbook({"New"});
  server.answer(200, workbook);
  auto store = makeStore(server.url());
  recordRecipes(*store);

  store->loadData();
  ASSERT_TRUE(waitFor([&] { return assignedRecipes_.size() == 2; }));
  settle();
  EXPECT_EQ(assignedRecipes_, (std::vector<std::vector<std::string>>{{"Old"}, {"New"}}));
  EXPECT_FALSE(log_.contains(kNothingStored));
  EXPECT_EQ(standardDefaults()->data("RecipesExcel"), std::nullopt);
  EXPECT_EQ(sharedCatalogueBytes(), workbook);
}

// A body that opens as a ZIP but whose sheet XML is cut short.
std::string workbookWithDamagedSheet() {
  return test_support::minimalWorkbook(
      {{"Sheet1", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Recipe</t></is></c></row><row r=)"}},
      std::nullopt);
}

// A failed refresh: one failure event with a readable error, logged; nothing is published, and
// the stored catalogue and the recipes shown stay exactly as they were.
TEST_F(CatalogueRefresh, AFailedOrRefusedDownloadKeepsTheStoredCatalogue) {
  struct Case {
    std::string name;
    int status;
    std::string body;
    NetErrorCode code;
    // Empty: the code's standard sentence.
    std::string description;
  };
  const std::string noRecipes = "The downloaded catalogue holds no recipes.";
  const std::string noPackageRelations =
      "The package has no part _rels/.rels, so no workbook can be found.";
  const std::vector<Case> cases = {
      {"error page", 404, "<html>Not found</html>", NetErrorCode::unknown,
       "The catalogue server answered 404."},
      {"server error with a workbook", 500, catalogueWorkbook({"Wrong"}), NetErrorCode::unknown,
       "The catalogue server answered 500."},
      {"not a workbook", 200, "<html>Moved</html>", NetErrorCode::cannotDecodeContentData,
       "XLSX file is corrupted or does not exist"},
      {"a ZIP of a text file", 200, test_support::zipArchive({{"notes.txt", "Recipe"}}),
       NetErrorCode::cannotDecodeContentData, noPackageRelations},
      {"a document of another kind", 200,
       test_support::zipArchive({{"[Content_Types].xml", "<Types/>"},
                                 {"word/document.xml", "<document>Recipe</document>"}}),
       NetErrorCode::cannotDecodeContentData, noPackageRelations},
      {"damaged sheet XML", 200, workbookWithDamagedSheet(), NetErrorCode::cannotDecodeContentData,
       "Part xl/worksheets/sheet1.xml is not well-formed XML (near byte 210): a \"<\" inside a "
       "tag."},
      {"no recipe sheet", 200,
       test_support::minimalWorkbook({{"Recipes", R"(<row r="1"></row>)"}}, std::nullopt),
       NetErrorCode::cannotDecodeContentData, noRecipes},
      {"no recipes", 200, catalogueWorkbook({}), NetErrorCode::cannotDecodeContentData, noRecipes},
      {"no body", 200, "", NetErrorCode::cannotDecodeContentData, ""},
      {"never answers", 0, "", NetErrorCode::timedOut, ""},
  };
  const std::string stored = catalogueWorkbook({"Kept", "Also kept"});
  const std::vector<Recipe> storedRecipes = parseCatalogueWorkbook(stored).recipes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useFreshDeviceRoot();
    ASSERT_TRUE(sharedDefaults()->set("RecipesExcel", Bytes{stored}));
    std::optional<CatalogueServer> server;
    std::optional<SilentListener> silent;
    std::string url;
    if (c.status == 0) {
      url = silent.emplace().url();
    } else {
      server.emplace().answer(c.status, c.body);
      url = server->url();
    }
    // Only the server that never answers needs a deadline, and it never beats it.
    auto store = c.status == 0 ? makeStore(url, 0.5) : makeStore(url);
    assignedRecipes_.clear();
    recordRecipes(*store);
    const std::size_t eventsBefore = eventCount();

    store->loadData();
    ASSERT_TRUE(waitFor([&] { return eventCount() == eventsBefore + 1; }));
    settle();
    const CatalogueRefreshEvent event = events().back();
    ASSERT_NE(event.failure(), nullptr);
    EXPECT_EQ(event.failure()->error.code, c.code);
    const std::string expected =
        c.description.empty() ? platform::net::describe(c.code) : c.description;
    EXPECT_EQ(event.failure()->error.description, expected);
    EXPECT_TRUE(log_.contains(expected));
    EXPECT_EQ(assignedRecipes_.size(), 1u) << "only the stored catalogue is published";
    EXPECT_EQ(store->recipes.get(), storedRecipes);
    EXPECT_EQ(sharedCatalogueBytes(), stored);
  }
}

// Without a stored catalogue, a workbook whose recipe sheet holds no recipes is what there is.
TEST_F(CatalogueRefresh, AnEmptyCatalogueIsTakenWhenTheStoreHoldsNoRecipes) {
  CatalogueServer server;
  const std::string empty = catalogueWorkbook({});
  server.answer(200, empty);
  auto store = makeStore(server.url());

  store->loadData();
  ASSERT_TRUE(waitFor([&] { return eventCount() == 1; }));
  settle();
  EXPECT_NE(events()[0].success(), nullptr);
  EXPECT_EQ(sharedCatalogueBytes(), empty);
  EXPECT_EQ(store->customRecipeOptions->size(), 1u);
}

// The container's preferences cannot be opened: the download is shown and kept for as long as
// the store lives, even over the app's older copy, and every refresh says it was not stored.
TEST_F(CatalogueRefresh, ACatalogueThatCannotBeStoredIsKeptInMemoryAndReported) {
  ASSERT_TRUE(standardDefaults()->set("RecipesExcel", Bytes{catalogueWorkbook({"Old"})}));
  const auto container = platform::files::containerURL(appGroupIdentifier);
  ASSERT_TRUE(container);
  std::filesystem::create_directories(*container / "Preferences.sqlite");  // not a database
  ASSERT_FALSE(sharedDefaults());
  CatalogueServer server;
  server.answer(200, catalogueWorkbook({"Fresh"}));
  auto store = makeStore(server.url());
  recordRecipes(*store);

  store->loadData();
  ASSERT_TRUE(waitFor([&] { return eventCount() == 1 && assignedRecipes_.size() == 2; }));
  ASSERT_NE(events()[0].failure(), nullptr);
  EXPECT_EQ(events()[0].failure()->error.description, "The catalogue could not be stored.");
  EXPECT_TRUE(
      log_.contains("The catalogue could not be stored. The shared preferences could "
                    "not be opened."));
  EXPECT_EQ(namesOf(store->recipes.get()), std::vector<std::string>{"Fresh"});

  server.answer(404, "");
  store->loadData();
  ASSERT_TRUE(waitFor([&] { return eventCount() == 2; }));
  settle();
  EXPECT_EQ(assignedRecipes_, (std::vector<std::vector<std::string>>{{"Old"}, {"Fresh"}}));
  EXPECT_EQ(namesOf(store->recipes.get()), std::vector<std::string>{"Fresh"});
}

TEST_F(CatalogueRefresh, ObserversSeeRecipesWithTheirOptionsAndFavoritesWithTheirColors) {
  ASSERT_TRUE(sharedDefaults()->set("RecipesExcel", Bytes{catalogueWorkbook({"Classic"})}));
  ASSERT_TRUE(
      standardDefaults()->set("RecipesFavorites", platform::defaults::Value::Array{"id-Classic"}));
  ASSERT_TRUE(standardDefaults()->set("RecipeFavoritesGroups",
                                      Bytes{R"([{"recipeId":"id-Classic","color":"green"}])"}));
  auto store = makeStore("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/x");
  std::vector<std::size_t> optionsSeenWithRecipes;
  std::vector<std::size_t> colorsSeenWithFavorites;
  auto recipesToken = store->recipes.observe([&](const std::vector<Recipe>& recipes) {
    EXPECT_EQ(recipes.size(), 1u);
    optionsSeenWithRecipes.push_back(store->customRecipeOptions->size());
  });
  auto favoritesToken = store->favorites.observe([&](const std::vector<std::string>& favorites) {
    EXPECT_EQ(favorites, std::vector<std::string>{"id-Classic"});
    colorsSeenWithFavorites.push_back(store->favoritesColors->size());
  });

  store->loadData();
  ASSERT_TRUE(waitFor([&] { return eventCount() == 1; }));
  settle();
  EXPECT_EQ(optionsSeenWithRecipes, std::vector<std::size_t>{1});
  EXPECT_EQ(colorsSeenWithFavorites, std::vector<std::size_t>{1});
  EXPECT_EQ(store->favoriteColor("id-Classic"), FavoritesColor::green);
}

TEST_F(CatalogueRefresh, StoredBytesThatAreNoWorkbookGiveEmptyLists) {
  ASSERT_TRUE(sharedDefaults()->set("RecipesExcel", Bytes{"not a workbook"}));
  const CatalogueContents contents = DataObserver::loadStoredCatalogue();
  EXPECT_TRUE(contents.recipes.empty());
  EXPECT_TRUE(contents.options.empty());
  EXPECT_FALSE(log_.contains(kNothingStored));
  EXPECT_FALSE(log_.lines().empty());
}

TEST_F(CatalogueRefresh, TheSharedStoreIsCreatedOnceUnderConcurrentFirstUse) {
  std::vector<DataObserver*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t index = 0; index < seen.size(); ++index) {
    threads.emplace_back([&seen, index] { seen[index] = &DataObserver::shared(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (DataObserver* store : seen) EXPECT_EQ(store, seen.front());
}

TEST(CatalogueURL, TheEnvironmentReplacesTheBuiltInAddress) {
  const std::string variable(kCatalogueURLEnvironmentVariable);
  ::setenv(variable.c_str(), "http://127.0.0.1:9/demo.xlsx", 1);
  EXPECT_EQ(catalogueURL(), "http://127.0.0.1:9/demo.xlsx");
  ::setenv(variable.c_str(), "", 1);
  const std::string builtIn = catalogueURL();
  EXPECT_EQ(builtIn, std::string(OMBRI_CATALOGUE_HOST) + "/Ombri+Recipes.xlsx");
  ::unsetenv(variable.c_str());
  EXPECT_EQ(catalogueURL(), builtIn);
}

}  // namespace
}  // namespace ombri::test
