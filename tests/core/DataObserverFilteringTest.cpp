/*
 * Tests how DataObserver reads, stores and applies the recipe filter. Each test gets its own
 * temporary device root, a captured log, and a main queue bound to this thread with a manual
 * clock, so stored defaults start empty. The stored filter lives under the "RecipeFilter" key as
 * bytes from encodeRecipeFilter. The tests check which stored forms fall back to the default
 * filter, what each load logs, and how the filter in memory shapes the recipe lists the store
 * hands out.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DataObserver.h"
#include "core/RecipeFilterCoding.h"
#include "platform/defaults/Defaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/log/Log.h"

namespace ombri {
namespace {

using platform::defaults::Bytes;
using platform::defaults::Defaults;
using platform::defaults::Value;
using platform::dispatch::MainQueue;

// A fresh device root, the main queue bound to this thread, the log captured.
class DataObserverFilteringTest : public ::testing::Test {
 protected:
  // The main queue is bound before any store exists. Then the file layer is pointed at a new
  // unique folder, so defaults written by one test are never read by another.
  void SetUp() override {
    MainQueue::shared().bind(std::make_shared<platform::dispatch::ManualClock>());
    std::string pattern = (std::filesystem::temp_directory_path() / "ombri-filter-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, which is why it gets the string's
    // writable buffer. The path it returns becomes the device root.
    root_ = ::mkdtemp(pattern.data());
    platform::files::configure({.deviceRoot = root_, .applicationName = "OmbriRecipes"});
  }
  void TearDown() override {
    // Pool work is awaited first because it may still post work to the main queue. Only after both
    // are idle is the folder removed, so no pending write lands in a deleted directory.
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
    MainQueue::shared().runUntilIdle();
    std::filesystem::remove_all(root_);
  }

  // Sets four fields, so an equality check against a decoded copy covers each of them.
  static RecipeFilter sampleFilter() {
    RecipeFilter filter;
    filter.groupByCollection = true;
    filter.cameras = std::vector<std::string>{"GR III"};
    filter.colorOrBW = "B&W";
    filter.searchQuery = "night";
    return filter;
  }

  platform::log::ScopedLogCapture log_;
  std::filesystem::path root_;
};

TEST_F(DataObserverFilteringTest, StoredFilterThatIsMissingOrUnreadableGivesTheDefault) {
  // With nothing stored, the default comes back and nothing is logged.
  EXPECT_EQ(DataObserver::loadStoredFilter(), defaultFilter);
  EXPECT_TRUE(log_.lines().empty());

  // Text instead of bytes counts as no value.
  ASSERT_TRUE(
      Defaults::standard()->set("RecipeFilter", Value(*encodeRecipeFilter(sampleFilter()))));
  // Unlike the undecodable bytes below, a value of the wrong type logs nothing.
  EXPECT_EQ(DataObserver::loadStoredFilter(), defaultFilter);
  EXPECT_TRUE(log_.lines().empty());

  // This is well-formed JSON that lacks the search field. Decoding fails, so loading returns the
  // default and logs exactly the decoder's own error text.
  const std::string missingSearch = R"({"groupByCollection":true,"cameras":["GR III"]})";
  ASSERT_TRUE(Defaults::standard()->set("RecipeFilter", Value(Bytes{missingSearch})));
  EXPECT_EQ(DataObserver::loadStoredFilter(), defaultFilter);
  // The expected line comes from decodeRecipeFilter itself, so the test follows whatever wording
  // the decoder produces.
  EXPECT_EQ(log_.lines(),
            std::vector<std::string>{decodeRecipeFilter(missingSearch).error().description});
  // The unreadable value stays until the next setFilter.
  EXPECT_EQ(Defaults::standard()->data("RecipeFilter"), missingSearch);
}

// A readable stored filter is returned as is, and exactly one line is logged: "Loaded: " followed
// by the filter's description.
TEST_F(DataObserverFilteringTest, StoredFilterIsLoadedAndLogged) {
  ASSERT_TRUE(
      Defaults::standard()->set("RecipeFilter", Value(Bytes{*encodeRecipeFilter(sampleFilter())})));
  EXPECT_EQ(DataObserver::loadStoredFilter(), sampleFilter());
  EXPECT_EQ(log_.lines(), std::vector<std::string>{"Loaded: " + description(sampleFilter())});
}

// The log order, first the plain description and then "Loaded: ", shows that storing is followed
// by a read back through the same path loadStoredFilter uses.
TEST_F(DataObserverFilteringTest, SetFilterAssignsPersistsAndReReads) {
  const auto store = std::make_shared<DataObserver>();
  store->setFilter(sampleFilter());
  EXPECT_EQ(store->filter.get(), sampleFilter());
  EXPECT_EQ(Defaults::standard()->data("RecipeFilter"), *encodeRecipeFilter(sampleFilter()));
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{description(sampleFilter()),
                                                    "Loaded: " + description(sampleFilter())}));

  // Setting the default afterwards overwrites the stored bytes, so a fresh load gives the default
  // again.
  store->setFilter(defaultFilter);
  EXPECT_EQ(DataObserver::loadStoredFilter(), defaultFilter);
}

// There are three recipes in one collection, two of them on the filtered camera. Recipe "3" is the
// only favourite.
TEST_F(DataObserverFilteringTest, ListsComeFromTheStoresRecipesFavouritesAndFilter) {
  const auto store = std::make_shared<DataObserver>();
  const auto make = [](std::string_view id, std::string_view name, std::string_view camera) {
    Recipe recipe;
    recipe.dict.set(ExcelHeader::RecipeID, id);
    recipe.dict.set(ExcelHeader::Recipe, name);
    recipe.dict.set(ExcelHeader::Camera, camera);
    recipe.dict.set(ExcelHeader::Collection, "Street");
    return recipe;
  };
  store->recipes.set(
      {make("1", "Alpha", "GR III"), make("2", "Beta", "GR IIIx"), make("3", "Gamma", "GR III")});
  store->favorites.set({"3"});
  RecipeFilter filter = defaultFilter;
  filter.cameras = std::vector<std::string>{"GR III"};
  store->filter.set(filter);

  std::vector<std::string> ids;
  // With true passed, favourite "3" comes ahead of "1". Recipe "2" is dropped by the camera
  // filter.
  for (const Recipe& recipe : store->recipesInCollection("Street", true))
    ids.push_back(recipe.id());
  EXPECT_EQ(ids, (std::vector<std::string>{"3", "1"}));
  // With false passed, the camera filter still applies, and two of the three recipes remain.
  EXPECT_EQ(store->filteredRecipes(store->recipes.get(), false).size(), 2u);
  // The camera list ignores the filter and names both cameras, not only the filtered one.
  EXPECT_EQ(store->availableCameras(), (std::vector<std::string>{"GR III", "GR IIIx"}));
  EXPECT_EQ(store->availableCollections(), std::vector<std::string>{"Street"});
}

}  // namespace
}  // namespace ombri
