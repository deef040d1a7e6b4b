// The recipe list's content kept between frames: made again exactly when one of its inputs
// changes, and what it holds flat and grouped, rows sharing an id told apart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/RecipeListCache.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/log/Log.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace ombri {
namespace {

using platform::dispatch::MainQueue;
using Names = std::vector<std::string>;

// The collection cell is set only for a non-empty name, so "no collection" means the cell is
// missing altogether.
Recipe named(const std::string& name, const std::string& id, const std::string& collection = {}) {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::Recipe, name);
  recipe.dict.set(ExcelHeader::RecipeID, id);
  if (!collection.empty()) recipe.dict.set(ExcelHeader::Collection, collection);
  return recipe;
}

CustomRecipe custom(const std::string& name, const std::string& id) {
  CustomRecipe recipe = CustomRecipe::make();
  recipe.name = name;
  recipe.id = id;
  return recipe;
}

class RecipeListCacheTest : public ::testing::Test {
 protected:
  // The queue is bound before the stores are made. The fixture gives id "2" to three catalogue
  // recipes and "C1" to both custom ones, which the occurrence test relies on.
  void SetUp() override {
    MainQueue::shared().bind(std::make_shared<platform::dispatch::ManualClock>());
    store_ = std::make_shared<DataObserver>(
        DataObserverOptions{.catalogueURL = "unsupported://catalogue"});
    customStore_ = CustomRecipesObserver::create();
    store_->recipes.set({named("Tri-X", "1", "Film"), named("Agfa", "2", "Film"),
                         named("Velvia", "3"), named("Kodachrome", "2", "Slide"),
                         named("Portra", "2", "Empty")});
    customStore_->customRecipes.set({custom("Mine", "C1"), custom("Ektar", "C1")});
  }
  // The pool is drained before the main queue, so work it posts back is still run before the
  // fixture is destroyed.
  void TearDown() override {
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
    MainQueue::shared().runUntilIdle();
  }

  std::shared_ptr<const RecipeListCache::Content> content(NameOrder order = NameOrder::ascending) {
    return cache_.content(*store_, *customStore_, order);
  }
  // A position indexes the content through at(), which reaches catalogue and custom recipes alike,
  // since the flat list holds both.
  static Names namesAt(const RecipeListCache::Content& content,
                       const std::vector<std::size_t>& positions) {
    Names names;
    for (std::size_t position : positions) {
      names.emplace_back(*content.at(position).dict.value(ExcelHeader::Recipe));
    }
    return names;
  }
  // The whole filter is read, changed and set again, so the store sees an assignment and the cache
  // has to rebuild.
  void group(bool isOn) {
    RecipeFilter filter = store_->filter.get();
    filter.groupByCollection = isOn;
    store_->filter.set(filter);
  }

  // These members are declared before the stores, so they are built first and destroyed last.
  platform::files::testing::TemporaryDeviceRoot deviceRoot_{"OmbriRecipes"};
  platform::log::ScopedLogCapture log_;
  std::shared_ptr<DataObserver> store_;
  std::shared_ptr<CustomRecipesObserver> customStore_;
  RecipeListCache cache_;
};

TEST_F(RecipeListCacheTest, TheContentIsMadeAgainOnlyWhenAnInputChanges) {
  const auto first = content();
  EXPECT_EQ(content(), first) << "nothing changed";
  // Setting a note must not invalidate the cached content.
  DataObserver::setRecipeNote("a note", "1");
  EXPECT_EQ(content(), first) << "notes are not shown in the list";

  // Every assignment counts, even of an equal value: the stores assign only on changes.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"recipes", [&] { store_->recipes.set(store_->recipes.get()); }},
      {"custom recipes", [&] { customStore_->customRecipes.set({}); }},
      {"favourites", [&] { store_->favorites.set({"3"}); }},
      {"colours",
       [&] {
         store_->favoritesColors.set({{"3", FavoritesColor::red}});
       }},
      {"filter", [&] { store_->filter.set(store_->filter.get()); }},
  };
  // Each change must give a new pointer, and a second request with no change in between must give
  // that same pointer again.
  auto previous = first;
  for (const auto& [input, change] : changes) {
    change();
    const auto next = content();
    EXPECT_NE(next, previous) << input;
    EXPECT_EQ(content(), next) << input << ", once";
    previous = next;
  }
  EXPECT_EQ(previous->favoriteColorOf("3"), FavoritesColor::red);
  // "1" is not in the favourites list, so it has no colour at all.
  EXPECT_EQ(previous->favoriteColorOf("1"), std::nullopt) << "not a favourite";
  store_->favoritesColors.set({});
  // When its colour pair is cleared, a favourite falls back to yellow.
  EXPECT_EQ(content()->favoriteColorOf("3"), FavoritesColor::yellow) << "a favourite without pair";
  previous = content();
  // The name direction is one of the cache's inputs, so flipping it yields new content.
  EXPECT_NE(content(NameOrder::descending), previous) << "the direction";
  // The expected list is ascending and holds no custom recipes, since they were cleared above. The
  // favourite "3" (Velvia) comes first, and the other names follow A to Z.
  EXPECT_EQ(namesAt(*previous, previous->flat),
            (Names{"Velvia", "Agfa", "Kodachrome", "Portra", "Tri-X"}))
      << "the favourite first; content handed out before stays as it was";
}

TEST_F(RecipeListCacheTest, FlatContentOrdersCatalogueAndCustomRecipesTogether) {
  for (const auto& [order, expected] :
       {std::pair{NameOrder::ascending,
                  Names{"Agfa", "Ektar", "Kodachrome", "Mine", "Portra", "Tri-X", "Velvia"}},
        std::pair{NameOrder::descending,
                  Names{"Velvia", "Tri-X", "Portra", "Mine", "Kodachrome", "Ektar", "Agfa"}}}) {
    // Custom recipes are interleaved with catalogue ones by name instead of being kept apart.
    const auto list = content(order);
    EXPECT_FALSE(list->isGrouped);
    EXPECT_EQ(namesAt(*list, list->flat), expected);
  }
}

TEST_F(RecipeListCacheTest, GroupedContentHoldsMyRecipesThenCollectionsWithRecipes) {
  group(true);
  // With no search, the sections are Empty, Film and Slide, so index 1 is Film, holding Agfa and
  // Tri-X by name.
  EXPECT_EQ(namesAt(*content(), content()->collections[1].positions), (Names{"Agfa", "Tri-X"}));
  RecipeFilter filter = store_->filter.get();
  filter.searchQuery = "a";  // drops Mine and Tri-X
  store_->filter.set(filter);
  const auto list = content();
  EXPECT_TRUE(list->isGrouped);
  // The "mine" section holds only the custom recipes that pass the filter.
  EXPECT_EQ(namesAt(*list, list->mine), (Names{"Ektar"}));
  Names sections;
  for (const auto& section : list->collections) {
    sections.push_back(section.collection + ": " + namesAt(*list, section.positions).front());
  }
  // The sections are ordered by collection name.
  EXPECT_EQ(sections, (Names{"Empty: Portra", "Film: Agfa", "Slide: Kodachrome"}))
      << "Velvia has no collection";

  filter.searchQuery = "ektar";
  store_->filter.set(filter);
  // "ektar" matches only a custom recipe, so no collection keeps a recipe and no section is
  // listed.
  EXPECT_TRUE(content()->collections.empty()) << "no empty sections";
}

// The counts follow each source's input order, not the display order. Agfa, Kodachrome and Portra
// share id "2" in catalogue order and get 0, 1 and 2. Mine comes before Ektar among the custom
// recipes, so Ektar gets 1 even though it is shown first.
TEST_F(RecipeListCacheTest, RecipesSharingAnIdCountWhichOfThemTheyAreInTheirOwnList) {
  const auto list = content();
  std::vector<std::pair<std::string, std::uint32_t>> occurrences;
  for (std::size_t position : list->flat) {
    occurrences.emplace_back(*list->at(position).dict.value(ExcelHeader::Recipe),
                             list->occurrenceAt(position));
  }
  const std::vector<std::pair<std::string, std::uint32_t>> expected = {
      {"Agfa", 0},   {"Ektar", 1}, {"Kodachrome", 1}, {"Mine", 0},
      {"Portra", 2}, {"Tri-X", 0}, {"Velvia", 0}};
  EXPECT_EQ(occurrences, expected);
}

}  // namespace
}  // namespace ombri
