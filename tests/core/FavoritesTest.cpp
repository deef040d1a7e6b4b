/*
 * Tests the favourites and their colours held by DataObserver, both in memory and under the
 * "RecipesFavorites" and "RecipeFavoritesGroups" keys. Each test builds a store through StoreTest
 * and calls settle() before checking, so queued saves have run. Inside a BusyPool scope the pool's
 * workers are kept occupied, so saves asked there wait until the scope ends. The tests use this to
 * show that a save queued earlier cannot undo a later change, that saves asked from two threads
 * land in the order asked, and that changes made before the start-up load are merged with what was
 * stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "core/FavoritesColorPair.h"
#include "core/FavoritesColorPairCoding.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/publisher/Subscription.h"
#include "tests/core/BusyPool.h"
#include "tests/core/StoreTest.h"

namespace ombri::test {
namespace {

using platform::defaults::Bytes;
using platform::defaults::Value;

// Builds a recipe with a name and the given id; the favourite calls key on the id.
Recipe recipeWithId(const std::string& id) {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::Recipe, "Recipe " + id);
  recipe.dict.set(ExcelHeader::RecipeID, id);
  return recipe;
}

// The colour pairs in storage; fails the test when they do not decode.
std::vector<FavoritesColorPair> storedPairs() {
  // Nothing stored gives an empty list without failing the test.
  auto bytes = standardDefaults()->data("RecipeFavoritesGroups");
  if (!bytes) return {};
  auto pairs = decodeFavoritesColorPairs(*bytes);
  // A decode failure is recorded as a non-fatal failure showing the raw bytes. The helper still
  // returns an empty list, so the caller's comparison also runs.
  EXPECT_TRUE(pairs) << *bytes;
  return pairs ? *pairs : std::vector<FavoritesColorPair>{};
}

class Favorites : public StoreTest {
 protected:
  std::shared_ptr<DataObserver> store_ = makeStore("http://127.0.0.1:9/unused.xlsx");
};

// Adding the same recipe twice keeps one entry. The order in memory is not checked, hence the
// sort, but the stored array must match memory exactly. A favourite with no colour reads as yellow
// and gets no stored pair.
TEST_F(Favorites, AddingTheSameRecipeTwiceKeepsOneEntryWhichIsYellow) {
  store_->addFavorite(recipeWithId("12"));
  store_->addFavorite(recipeWithId("12"));
  store_->addFavorite(recipeWithId("40"));
  settle();
  std::vector<std::string> favorites = store_->favorites.get();
  std::sort(favorites.begin(), favorites.end());
  EXPECT_EQ(favorites, (std::vector<std::string>{"12", "40"}));
  EXPECT_EQ(standardDefaults()->stringArray("RecipesFavorites"), store_->favorites.get());
  EXPECT_EQ(store_->favoriteColor("12"), FavoritesColor::yellow);
  EXPECT_TRUE(store_->favoritesColors->empty());
}

TEST_F(Favorites, RemovingAFavoriteRemovesItsColorFromMemoryAndStorage) {
  store_->addFavorite(recipeWithId("12"));
  store_->addFavorite(recipeWithId("40"));
  store_->setFavoriteColor("12", FavoritesColor::blue);
  store_->setFavoriteColor("40", FavoritesColor::purple);
  settle();
  EXPECT_EQ(store_->favoriteColor("12"), FavoritesColor::blue);

  // Removing the favourite drops its pair in memory and in storage, and its colour reads as yellow
  // again.
  store_->removeFavorite(recipeWithId("12"));
  settle();
  EXPECT_EQ(store_->favorites.get(), std::vector<std::string>{"40"});
  const std::vector<FavoritesColorPair> remaining = {{"40", FavoritesColor::purple}};
  EXPECT_EQ(store_->favoritesColors.get(), remaining);
  EXPECT_EQ(storedPairs(), remaining);
  EXPECT_EQ(store_->favoriteColor("12"), FavoritesColor::yellow);
}

// The colour's save is queued; removing the favourite saves at once. The queued save of the
// older list must neither bring the pair back into storage nor into memory when it runs last.
TEST_F(Favorites, AColorSaveStillQueuedDoesNotUndoALaterRemoval) {
  store_->addFavorite(recipeWithId("12"));
  {
    BusyPool busy;
    // The save is only queued here, yet favoriteColor already answers blue, so memory changes
    // before storage does.
    store_->setFavoriteColor("12", FavoritesColor::blue);
    EXPECT_EQ(store_->favoriteColor("12"), FavoritesColor::blue);
    store_->removeFavorite(recipeWithId("12"));
  }
  // After settling, the stale queued save has also run, and neither memory nor storage holds the
  // pair.
  settle();
  EXPECT_TRUE(store_->favoritesColors->empty());
  EXPECT_TRUE(storedPairs().empty());
}

// Saves asked in turn by the main thread and by a background queue, each after the one before
// has been asked, while the writes wait behind busy workers: storage and memory end with the
// last list asked, and observers never see a list older than one they saw before.
TEST_F(Favorites, ColorSavesFromTheMainThreadAndABackgroundQueueLandInTheOrderAsked) {
  // Asker names the side that makes the last of the asks. The outer loop runs both orders.
  enum class Asker { main, background };
  const FavoritesColor colors[] = {FavoritesColor::yellow, FavoritesColor::red,
                                   FavoritesColor::green, FavoritesColor::blue,
                                   FavoritesColor::purple};
  // The n-th list asked holds recipe "12" in a colour and recipe "n".
  auto listNumber = [](const std::vector<FavoritesColorPair>& pairs) {
    // Any list of another length yields -1, which the ascending check below would catch.
    return pairs.size() == 2 ? std::stoi(pairs[1].recipeId) : -1;
  };
  for (Asker lastAsker : {Asker::main, Asker::background}) {
    SCOPED_TRACE(lastAsker == Asker::main ? "main thread asks last" : "background asks last");
    // Each round starts from an empty device root and a new store, so the first round's saves
    // cannot carry into the second.
    useFreshDeviceRoot();
    auto store = makeStore("http://127.0.0.1:9/unused.xlsx");
    // A separate single-thread queue makes the background asks, so they can run while BusyPool
    // keeps the workers occupied.
    platform::dispatch::ThreadPool background({.threadCount = 1});
    std::vector<int> seen;
    auto token = store->favoritesColors.observe(
        [&](const std::vector<FavoritesColorPair>& pairs) { seen.push_back(listNumber(pairs)); });
    std::vector<FavoritesColorPair> lastAsked;
    {
      BusyPool busy;
      // There are 41 asks, an odd number, so index 40, the last, is even. fromMain gives even
      // indices to the main thread exactly when main must ask last. For example, with background
      // last and index 40, (true) == (false) is false, so the background queue asks.
      const int saves = 41;
      for (int index = 0; index < saves; ++index) {
        const std::vector<FavoritesColorPair> pairs = {{"12", colors[index % 5]},
                                                       {std::to_string(index), colors[0]}};
        const bool fromMain = (index % 2 == 0) == (lastAsker == Asker::main);
        if (fromMain) {
          store->saveFavoriteColors(pairs);
        } else {
          std::promise<void> asked;
          // pairs is captured by copy because the loop's list goes out of scope before the task
          // may run. The promise holds the main thread until the ask has been made, so asks happen
          // strictly in turn.
          background.async(platform::dispatch::QualityOfService::userInitiated, [&, pairs] {
            store->saveFavoriteColors(pairs);
            asked.set_value();
          });
          asked.get_future().wait();  // the ask needs nothing of the main thread
        }
        lastAsked = pairs;
      }
    }
    settle();
    EXPECT_EQ(storedPairs(), lastAsked);
    EXPECT_EQ(store->favoritesColors.get(), lastAsked);
    ASSERT_FALSE(seen.empty());
    // The observer's last list must be the last one asked. The list numbers it saw must never go
    // down, which shows no stale write reached observers.
    EXPECT_EQ(seen.back(), listNumber(lastAsked));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << testing::PrintToString(seen);
  }
}

// A colour for a non-favourite is kept as a pair. The second set replaces the first rather than
// adding a second pair, and favorites stays empty.
TEST_F(Favorites, AColorForARecipeThatIsNoFavoriteIsStoredWithoutMakingItOne) {
  store_->setFavoriteColor("77", FavoritesColor::red);
  store_->setFavoriteColor("77", FavoritesColor::green);
  settle();
  EXPECT_TRUE(store_->favorites->empty());
  const std::vector<FavoritesColorPair> pairs = {{"77", FavoritesColor::green}};
  EXPECT_EQ(store_->favoritesColors.get(), pairs);
  EXPECT_EQ(storedPairs(), pairs);
}

// The start-up load reads favourites in the background. A star or colour changed before that
// read lands changes what is stored, instead of writing the still-empty lists over it.
TEST_F(Favorites, AChangeBeforeTheStartUpLoadKeepsTheStoredFavoritesAndColors) {
  // Each case makes one change while the load is held back. It then gives the expected sorted
  // favourites and colour pairs, checked in both memory and storage.
  struct Case {
    std::string name;
    std::function<void(DataObserver&)> change;
    std::vector<std::string> favorites;  // sorted
    std::vector<FavoritesColorPair> colors;
  };
  const FavoritesColorPair green12 = {"12", FavoritesColor::green};
  const std::vector<Case> cases = {
      {"star added",
       [](DataObserver& store) { store.addFavorite(recipeWithId("77")); },
       {"12", "40", "77"},
       {green12}},
      {"star removed",
       [](DataObserver& store) { store.removeFavorite(recipeWithId("40")); },
       {"12"},
       {green12}},
      {"colour set",
       [](DataObserver& store) { store.setFavoriteColor("40", FavoritesColor::blue); },
       {"12", "40"},
       {green12, {"40", FavoritesColor::blue}}},
      {"colour removed",
       [](DataObserver& store) { store.removeFavoriteColor("40"); },
       {"12", "40"},
       {green12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useFreshDeviceRoot();
    // Storage is seeded before the store is made: favourites 12 and 40, and green for 12.
    ASSERT_TRUE(standardDefaults()->set("RecipesFavorites", Value::Array{"12", "40"}));
    ASSERT_TRUE(standardDefaults()->set("RecipeFavoritesGroups",
                                        Bytes{R"([{"recipeId":"12","color":"green"}])"}));
    auto store = makeStore("http://127.0.0.1:9/unused.xlsx");
    {
      BusyPool busy;  // the load is queued and has read nothing yet
      store->loadData();
      // The change is made after loadData is called but before its read runs. The expected lists
      // keep the seeded entries, so the change must be applied on top of the stored data.
      c.change(*store);
    }
    settle();
    std::vector<std::string> favorites = store->favorites.get();
    std::vector<std::string> stored = standardDefaults()->stringArray("RecipesFavorites").value();
    std::sort(favorites.begin(), favorites.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(favorites, c.favorites);
    EXPECT_EQ(stored, c.favorites);
    EXPECT_EQ(store->favoritesColors.get(), c.colors);
    EXPECT_EQ(storedPairs(), c.colors);
  }
}

// Every unreadable stored form loads as an empty colour list, and none of them logs anything.
TEST_F(Favorites, StoredFormsAreReadLeniently) {
  struct Case {
    std::string name;
    std::optional<Value> colors;
    std::vector<FavoritesColorPair> expected;
  };
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, {}},
      {"capital letters",
       Value(Bytes{R"([{"recipeId":"12","color":"Red"}])"}),
       {{"12", FavoritesColor::red}}},
      {"one unknown colour spoils the list",
       Value(Bytes{R"([{"recipeId":"12","color":"red"},{"recipeId":"40","color":"pink"}])"}),
       {}},
      {"not bytes", Value(R"([{"recipeId":"12","color":"red"}])"), {}},
      {"not JSON", Value(Bytes{"[{"}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useFreshDeviceRoot();
    if (c.colors) {
      ASSERT_TRUE(standardDefaults()->set("RecipeFavoritesGroups", *c.colors));
    }
    EXPECT_EQ(DataObserver::loadStoredFavoriteColors(), c.expected);
  }
  EXPECT_TRUE(log_.lines().empty());

  // A non-text element in the favourites array is skipped rather than spoiling it: 7 is dropped,
  // and the two ids stay in order.
  ASSERT_TRUE(standardDefaults()->set("RecipesFavorites", Value::Array{"12", 7, "40"}));
  EXPECT_EQ(DataObserver::loadStoredFavorites(), (std::vector<std::string>{"12", "40"}));
}

// Notes are read from "RecipeNote" followed by the id, so an empty id uses the bare key and every
// recipe without an id shares that note. Clearing a note stores an empty text under the key.
TEST_F(Favorites, NotesReadBackAsWrittenAndEmptyIdsShareOne) {
  EXPECT_EQ(DataObserver::recipeNote("12"), "");
  DataObserver::setRecipeNote("Bright days", "12");
  EXPECT_EQ(DataObserver::recipeNote("12"), "Bright days");
  DataObserver::setRecipeNote("", "12");
  EXPECT_EQ(DataObserver::recipeNote("12"), "");
  EXPECT_EQ(standardDefaults()->string("RecipeNote12"), "");

  DataObserver::setRecipeNote("shared", recipeWithId("").id());
  EXPECT_EQ(standardDefaults()->string("RecipeNote"), "shared");
  Recipe withoutId;
  EXPECT_EQ(DataObserver::recipeNote(withoutId.id()), "shared");
}

}  // namespace
}  // namespace ombri::test
