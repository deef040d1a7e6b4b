/*
 * Tests CustomRecipesObserver, which keeps the custom recipe list in the shared preferences and
 * publishes it through customRecipes. It also writes the picture files recipes name, cleans up
 * unnamed ones, and moves pictures out of a legacy directory. Work runs asynchronously, so tests
 * drain the device or wait for a log line before checking. A save or delete starts a clean-up that
 * deletes files in the pictures directory named by no stored recipe and no draft hold, then logs
 * "Deleting images: n". BusyPool holds queued work back within its block, exposing the order in
 * which queued steps finally apply.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/CustomRecipesObserver.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/widgetcenter/WidgetCenter.h"
#include "tests/core/BusyPool.h"
#include "tests/core/StoreTestDevice.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;

// Widget kind whose pending reload count shows that a save asked the selected-recipe widget to
// refresh.
constexpr std::string_view kSelectedRecipeKind = "com.brindlework.Ombri-Recipes.selectedRecipe";

// Creates the parent directories first, so a file can be placed in a directory that does not exist
// yet.
void writeFile(const fs::path& path, std::string_view bytes = "jpeg") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Returns zero when no reload of that kind is pending.
std::int64_t selectedRecipeReloads() {
  for (const auto& reload : platform::widgetcenter::WidgetCenter::shared().pendingReloads()) {
    if (reload.kind == kSelectedRecipeKind) return reload.count;
  }
  return 0;
}

// Built through make, so two recipes with the same name still differ by identifier.
CustomRecipe recipeWithPictures(std::string name, std::vector<std::string> pictures) {
  CustomRecipe recipe = CustomRecipe::make();
  recipe.name = std::move(name);
  recipe.imageFilenames = std::move(pictures);
  return recipe;
}

class CustomRecipesObserverTest : public ::testing::Test {
 protected:
  // Saves and waits until the clean-up the save starts has logged its count.
  void saveAndCleanUp(std::vector<CustomRecipe> recipes) {
    // Counting lines before the save makes the wait succeed only on a new line, not on one left by
    // an earlier step.
    const std::size_t before = device_.log().lines().size();
    store_->saveCustomRecipes(std::move(recipes));
    // Asserting the wait fails the test here when no clean-up line appears. The drain then
    // finishes any work still queued.
    ASSERT_TRUE(device_.waitUntil([&] { return device_.log().lines().size() > before; }));
    device_.drain();
  }

  test::StoreTestDevice device_;
  // The observer is created after the device, so it works inside that device's container.
  std::shared_ptr<CustomRecipesObserver> store_ = CustomRecipesObserver::create();
};

// A save must do four things: publish the list, read it back unchanged from storage, store it as
// JSON under the shared key in list order, and ask for exactly one widget reload.
TEST_F(CustomRecipesObserverTest, SaveStoresPublishesAndAsksTheSelectedRecipeWidgetToReload) {
  const std::vector<CustomRecipe> recipes = {recipeWithPictures("One", {}),
                                             recipeWithPictures("Two", {})};
  store_->saveCustomRecipes(recipes);
  device_.drain();

  EXPECT_EQ(store_->customRecipes.get(), recipes);
  EXPECT_EQ(CustomRecipesObserver::loadStoredCustomRecipes(), recipes);
  EXPECT_EQ(selectedRecipeReloads(), 1);
  auto stored = sharedDefaults()->data(CUSTOM_RECIPES_DEFAULTS_KEY);
  ASSERT_TRUE(stored);
  EXPECT_EQ(nlohmann::json::parse(*stored)[1]["name"], "Two");
}

TEST_F(CustomRecipesObserverTest, SaveChangesNothingWhenTheSharedStoreDoesNotOpenAndSaysSo) {
  // A directory where the preferences database belongs stops sharedDefaults from opening. The save
  // must then log the reason, publish nothing, ask no reload and start no clean-up.
  fs::create_directories(device_.container() / "Preferences.sqlite");  // not a database file
  ASSERT_FALSE(sharedDefaults());

  store_->saveCustomRecipes({recipeWithPictures("One", {})});
  device_.drain();

  EXPECT_TRUE(device_.log().contains(
      "The custom recipes could not be saved: the shared preferences could not be opened."));
  EXPECT_TRUE(store_->customRecipes.get().empty());
  EXPECT_EQ(selectedRecipeReloads(), 0);
  for (const std::string& line : device_.log().lines()) {
    EXPECT_EQ(line.find("Deleting images"), std::string::npos) << "no clean-up runs: " << line;
  }
}

TEST_F(CustomRecipesObserverTest, SaveLogsAnEncodingFailureAndChangesNothing) {
  // Loading first lets its own log line be counted in before, so afterwards the encoding failure
  // is the only new line.
  store_->loadCustomRecipes();  // its own line says the legacy folder is missing
  device_.drain();
  const std::size_t before = device_.log().lines().size();
  // The byte 0xff cannot appear in UTF-8, so encoding this name to JSON fails.
  store_->saveCustomRecipes({recipeWithPictures("Bad \xff name", {})});
  device_.drain();

  // Exactly one new line: the failure itself. No clean-up line follows, because nothing was
  // stored.
  EXPECT_EQ(device_.log().lines().size(), before + 1);
  EXPECT_TRUE(store_->customRecipes.get().empty());
  EXPECT_FALSE(sharedDefaults()->data(CUSTOM_RECIPES_DEFAULTS_KEY));
  EXPECT_EQ(selectedRecipeReloads(), 0);
}

// Three stored values that cannot be loaded: bytes missing a required key, bytes that are not
// JSON, and valid JSON stored as text rather than bytes. Each loads as an empty list, and none of
// them logs.
TEST_F(CustomRecipesObserverTest, StoredListThatDoesNotDecodeLoadsAsEmptyWithoutALogLine) {
  auto document = nlohmann::json::parse(*encodeCustomRecipes({recipeWithPictures("One", {})}));
  document[0].erase("imageFilenames");
  const std::vector<platform::defaults::Value> stored = {
      platform::defaults::Bytes{document.dump()}, platform::defaults::Bytes{"not json"},
      document.dump(),  // text, not bytes
  };
  for (const auto& value : stored) {
    ASSERT_TRUE(sharedDefaults()->set(CUSTOM_RECIPES_DEFAULTS_KEY, value));
    EXPECT_TRUE(CustomRecipesObserver::loadStoredCustomRecipes().empty());
  }
  EXPECT_TRUE(device_.log().lines().empty());
}

// The copy gets a new 36-character identifier and the name with " Copy" appended, but keeps the
// date, settings and the same picture names. Deleting the source therefore leaves A.jpg still
// named by the copy, and the clean-up deletes nothing.
TEST_F(CustomRecipesObserverTest, DuplicateSharesPicturesSoDeletingTheSourceKeepsThem) {
  writeFile(device_.picturesDirectory() / "A.jpg");
  CustomRecipe source = recipeWithPictures("Harbour Fog", {"A.jpg"});
  source.recipeDict = {{"Hue", "+1"}};
  saveAndCleanUp({source});

  store_->duplicateCustomRecipe(source);
  device_.drain();
  ASSERT_EQ(store_->customRecipes.get().size(), 2u);
  const CustomRecipe copy = store_->customRecipes.get()[1];
  EXPECT_EQ(copy.name, "Harbour Fog Copy");
  EXPECT_NE(copy.id, source.id);
  EXPECT_EQ(copy.id.size(), 36u);
  EXPECT_EQ(copy.date, source.date);
  EXPECT_EQ(copy.recipeDict, source.recipeDict);
  EXPECT_EQ(copy.imageFilenames, source.imageFilenames);

  const std::size_t before = device_.log().lines().size();
  // The delete starts a clean-up whose count line is awaited below.
  store_->deleteCustomRecipe(source.id);
  ASSERT_TRUE(device_.waitUntil([&] { return device_.log().lines().size() > before; }));
  device_.drain();

  EXPECT_EQ(store_->customRecipes.get(), std::vector<CustomRecipe>{copy});
  EXPECT_EQ(device_.log().lines().back(), "Deleting images: 0");
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "A.jpg"));
}

TEST_F(CustomRecipesObserverTest, DeletingTheOnlyRecipeNamingAPictureRemovesItAtTheCleanUp) {
  for (const char* name : {"A.jpg", "B.jpg", "stray.jpg"}) {
    writeFile(device_.picturesDirectory() / name);
  }
  const CustomRecipe first = recipeWithPictures("First", {"A.jpg"});
  const CustomRecipe second = recipeWithPictures("Second", {"B.jpg"});
  saveAndCleanUp({first, second});
  EXPECT_EQ(device_.log().lines().back(), "Deleting images: 1");  // the stray file
  EXPECT_FALSE(fs::exists(device_.picturesDirectory() / "stray.jpg"));

  const std::size_t before = device_.log().lines().size();
  store_->deleteCustomRecipe(first.id);
  store_->deleteCustomRecipe("no such id");
  ASSERT_TRUE(device_.waitUntil([&] { return device_.log().lines().size() >= before + 2; }));
  device_.drain();

  EXPECT_EQ(store_->customRecipes.get(), std::vector<CustomRecipe>{second});
  EXPECT_TRUE(device_.log().contains("Deleting images: 1"));
  EXPECT_FALSE(fs::exists(device_.picturesDirectory() / "A.jpg"));
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "B.jpg"));
}

// "../outside.jpg" names a file outside the pictures directory. That file is never a candidate for
// deletion, and the count of zero shows the named kept.jpg was spared too.
TEST_F(CustomRecipesObserverTest, CleanUpDeletesOnlyNamesListedInThePicturesDirectory) {
  writeFile(device_.container() / "outside.jpg");
  writeFile(device_.picturesDirectory() / "kept.jpg");
  // A hostile list names files outside; only the unreferenced file inside may go.
  saveAndCleanUp({recipeWithPictures("Hostile", {"../outside.jpg", "kept.jpg"})});
  EXPECT_EQ(device_.log().lines().back(), "Deleting images: 0");
  EXPECT_TRUE(fs::exists(device_.container() / "outside.jpg"));
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "kept.jpg"));
}

// A change asked while the start-up load waits behind other work (a busy pool) is applied to
// the loaded list, never to the empty one the screens start with: each of these once stored the
// change alone and let the clean-up delete every older recipe's pictures.
TEST_F(CustomRecipesObserverTest, ChangesAskedBeforeTheLoadApplyToTheStoredList) {
  const CustomRecipe earlier = recipeWithPictures("Earlier", {"earlier.jpg"});
  const CustomRecipe added = recipeWithPictures("Added", {});
  struct Case {
    const char* change;
    std::function<void(CustomRecipesObserver&)> ask;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"add", [&](auto& store) { store.addCustomRecipe(added); }, {"Earlier", "Added"}},
      {"duplicate",
       [&](auto& store) { store.duplicateCustomRecipe(earlier); },
       {"Earlier", "Earlier Copy"}},
      {"delete", [&](auto& store) { store.deleteCustomRecipe("no such id"); }, {"Earlier"}},
  };
  // Each case resets storage to the single earlier recipe and creates a fresh observer. The change
  // is then asked while the busy pool keeps the load from running.
  for (const Case& change : cases) {
    SCOPED_TRACE(change.change);
    device_.drain();
    writeFile(device_.picturesDirectory() / "earlier.jpg");
    ASSERT_TRUE(sharedDefaults()->set(CUSTOM_RECIPES_DEFAULTS_KEY,
                                      platform::defaults::Bytes{*encodeCustomRecipes({earlier})}));
    auto store = CustomRecipesObserver::create();
    {
      test::BusyPool busy;
      store->loadCustomRecipes();
      change.ask(*store);
      // The load has not yet run inside the block, so the change can only have been queued behind
      // it.
      EXPECT_FALSE(store->hasLoaded());
    }
    // Once the pool is released, the load runs first and the change applies to the loaded list.
    // Storage and the published list must match. earlier.jpg surviving shows the clean-up saw the
    // earlier recipe.
    device_.drain();
    std::vector<std::string> names;
    for (const CustomRecipe& recipe : CustomRecipesObserver::loadStoredCustomRecipes())
      names.push_back(recipe.name);
    EXPECT_EQ(names, change.names);
    EXPECT_EQ(store->customRecipes.get(), CustomRecipesObserver::loadStoredCustomRecipes());
    EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "earlier.jpg"));
  }
}

// The load reads storage once, as the queue's first step: a list stored afterwards (a save, a
// restore) is published after it and never replaced by the older list read at start-up.
TEST_F(CustomRecipesObserverTest, TheStartUpLoadNeverPublishesOverALaterSave) {
  // Storage starts with an older list naming old.jpg. The save of restored is queued between two
  // loads, and neither load may publish the older list over it.
  ASSERT_TRUE(sharedDefaults()->set(CUSTOM_RECIPES_DEFAULTS_KEY,
                                    platform::defaults::Bytes{*encodeCustomRecipes(
                                        {recipeWithPictures("Before", {"old.jpg"})})}));
  const std::vector<CustomRecipe> restored = {recipeWithPictures("Restored", {"new.jpg"})};
  writeFile(device_.picturesDirectory() / "new.jpg");
  {
    test::BusyPool busy;
    store_->loadCustomRecipes();
    store_->saveCustomRecipes(restored);
    store_->loadCustomRecipes();
  }
  device_.drain();
  EXPECT_EQ(store_->customRecipes.get(), restored);
  EXPECT_EQ(CustomRecipesObserver::loadStoredCustomRecipes(), restored);
  // new.jpg survives because the restored recipe names it, which the clean-up can only see if
  // restored is what was stored.
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "new.jpg"));
}

// A picture written after the clean-up was asked for is not yet named by any stored recipe
// (the editor or a restore saves the recipe afterwards): that clean-up leaves it alone.
TEST_F(CustomRecipesObserverTest, CleanUpKeepsAPictureWrittenAfterItWasAskedFor) {
  // An empty save first settles any pending clean-up, and then stray.jpg appears named by nothing.
  // The clean-up is asked before new.jpg is written, but held back by the pool until after. It
  // must delete stray.jpg and spare new.jpg, though no recipe names either.
  fs::create_directories(device_.picturesDirectory());
  saveAndCleanUp({});
  writeFile(device_.picturesDirectory() / "stray.jpg");
  {
    test::BusyPool busy;  // the clean-up lists the folder only after the write
    store_->removeOrphanedImages();
    CustomRecipesObserver::saveCustomRecipeImage("jpeg", "new.jpg", [](const std::string&) {});
  }
  ASSERT_TRUE(device_.waitUntil([&] { return device_.log().contains("Deleting images: 1"); }));
  device_.drain();
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "new.jpg"));
  EXPECT_FALSE(fs::exists(device_.picturesDirectory() / "stray.jpg"));
}

// An open editor's pictures are named by no stored recipe until it saves: saves made elsewhere
// meanwhile (another window, a restore) clean up around them, and only once the editor ends
// (its hold goes) does a clean-up take what it left unsaved.
TEST_F(CustomRecipesObserverTest, CleanUpsSpareTheHeldPicturesOfAnOpenDraftUntilTheHoldEnds) {
  writeFile(device_.picturesDirectory() / "stray.jpg");
  // Copies of a hold share one set of held names, and the names stay protected while any copy
  // exists.
  auto hold = std::make_optional(CustomRecipesObserver::holdDraftPictures());
  auto copy = std::make_optional(*hold);  // the editor and a photo being written share it
  copy->add("draft.jpg");
  CustomRecipesObserver::saveCustomRecipeImage("jpeg", "draft.jpg", [](const std::string&) {});
  // add accepts either a single name or a list of names.
  hold->add(std::vector<std::string>{"removed-from-draft.jpg"});
  writeFile(device_.picturesDirectory() / "removed-from-draft.jpg");

  // Only stray.jpg goes. The two held names survive though the saved recipe names neither of them.
  saveAndCleanUp({recipeWithPictures("Elsewhere", {})});
  EXPECT_EQ(device_.log().lines().back(), "Deleting images: 1");
  EXPECT_FALSE(fs::exists(device_.picturesDirectory() / "stray.jpg"));
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "draft.jpg"));
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "removed-from-draft.jpg"));

  // Dropping the original hold leaves the copy, which still covers both names added through either
  // one.
  hold.reset();
  saveAndCleanUp({recipeWithPictures("Elsewhere", {})});
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "draft.jpg")) << "a copy still holds it";

  // With the last copy gone, both held pictures are unnamed. The clean-up deletes two, emptying
  // the directory.
  copy.reset();
  saveAndCleanUp({recipeWithPictures("Elsewhere", {})});
  EXPECT_EQ(device_.log().lines().back(), "Deleting images: 2");
  EXPECT_TRUE(fs::is_empty(device_.picturesDirectory()));
}

// Saving twice to the same name replaces the file's contents, and the completion runs once per
// save with the name it was given.
TEST_F(CustomRecipesObserverTest, SaveCustomRecipeImageWritesTheFileAndCallsTheCompletion) {
  std::vector<std::string> completed;
  const auto completion = [&](const std::string& name) { completed.push_back(name); };
  CustomRecipesObserver::saveCustomRecipeImage("first", "A.jpg", completion);
  CustomRecipesObserver::saveCustomRecipeImage("second", "A.jpg", completion);

  EXPECT_EQ(completed, (std::vector<std::string>{"A.jpg", "A.jpg"}));
  std::ifstream file(device_.picturesDirectory() / "A.jpg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "second");
  // Written beside the pictures folder and renamed into it: the clean-up never sees a part.
  EXPECT_TRUE(fs::is_empty(device_.container() / "customRecipeImages.partial"));
  // Exactly one entry remains in the pictures directory, the replaced A.jpg.
  EXPECT_EQ(std::distance(fs::directory_iterator(device_.picturesDirectory()), {}), 1);
}

// Each refused name logs one line and never runs the completion. The refused forms are a parent
// step, the dot names, the empty name, a nested path and an absolute path; none of them leaves a
// file outside.
TEST_F(CustomRecipesObserverTest, SaveCustomRecipeImageRefusesNamesThatLeaveTheDirectory) {
  bool completed = false;
  for (const char* name : {"../escaped.jpg", "..", ".", "", "sub/A.jpg", "/tmp/ombri-abs.jpg"}) {
    const std::size_t before = device_.log().lines().size();
    CustomRecipesObserver::saveCustomRecipeImage("x", name,
                                                 [&](const std::string&) { completed = true; });
    EXPECT_EQ(device_.log().lines().size(), before + 1) << name;
  }
  EXPECT_FALSE(completed);
  EXPECT_FALSE(fs::exists(device_.container() / "escaped.jpg"));
  EXPECT_FALSE(fs::exists("/tmp/ombri-abs.jpg"));
}

TEST_F(CustomRecipesObserverTest, SaveCustomRecipeImageLogsAFailedWriteAndSkipsTheCompletion) {
  // A dangling link where the directory should be: it counts as present, yet nothing is
  // writable below it.
  fs::create_directories(device_.container());
  fs::create_symlink(device_.root() / "missing" / "folder", device_.picturesDirectory());

  bool completed = false;
  // The write fails, so the completion never runs and the failure is the only line logged.
  CustomRecipesObserver::saveCustomRecipeImage("x", "A.jpg", [&](auto&) { completed = true; });
  EXPECT_FALSE(completed);
  EXPECT_EQ(device_.log().lines().size(), 1u);
}

TEST_F(CustomRecipesObserverTest, MigrationMovesLegacyPicturesAndLogsEachMove) {
  // Each moved file logs "moved", and the legacy directory ends up empty.
  writeFile(device_.legacyPicturesDirectory() / "A.jpg", "a");
  writeFile(device_.legacyPicturesDirectory() / "B.jpg", "b");

  CustomRecipesObserver::migrateLegacyImages();

  EXPECT_EQ(device_.log().lines(), (std::vector<std::string>{"moved", "moved"}));
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "A.jpg"));
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "B.jpg"));
  EXPECT_TRUE(fs::is_empty(device_.legacyPicturesDirectory()));
}

TEST_F(CustomRecipesObserverTest, MigrationStopsAtTheFirstFailingMove) {
  writeFile(device_.legacyPicturesDirectory() / "A.jpg", "legacy");
  writeFile(device_.legacyPicturesDirectory() / "B.jpg", "legacy");
  // The existing A.jpg makes its move fail. Migration logs that one failure, logs no "moved" line,
  // and leaves both legacy files in place.
  writeFile(device_.picturesDirectory() / "A.jpg", "current");  // the move may not replace it

  CustomRecipesObserver::migrateLegacyImages();

  ASSERT_EQ(device_.log().lines().size(), 1u);
  EXPECT_NE(device_.log().lines()[0], "moved");
  EXPECT_TRUE(fs::exists(device_.legacyPicturesDirectory() / "A.jpg"));
  EXPECT_TRUE(fs::exists(device_.legacyPicturesDirectory() / "B.jpg"));
}

TEST_F(CustomRecipesObserverTest, MigrationWithAnEmptyOrMissingLegacyDirectoryMovesNothing) {
  // A missing legacy directory logs the listing error, yet the pictures directory is still
  // created. An empty legacy directory logs nothing at all.
  CustomRecipesObserver::migrateLegacyImages();
  ASSERT_EQ(device_.log().lines().size(), 1u);  // the listing's error
  EXPECT_NE(device_.log().lines()[0], "moved");
  EXPECT_TRUE(fs::is_directory(device_.picturesDirectory()));

  fs::create_directories(device_.legacyPicturesDirectory());
  CustomRecipesObserver::migrateLegacyImages();
  EXPECT_EQ(device_.log().lines().size(), 1u);  // nothing after the listing
}

TEST_F(CustomRecipesObserverTest, LoadMigratesAndPublishesTheStoredList) {
  const std::vector<CustomRecipe> recipes = {recipeWithPictures("One", {"A.jpg"})};
  ASSERT_TRUE(sharedDefaults()->set(CUSTOM_RECIPES_DEFAULTS_KEY,
                                    platform::defaults::Bytes{*encodeCustomRecipes(recipes)}));
  writeFile(device_.legacyPicturesDirectory() / "A.jpg");

  // Loading both publishes the stored list and moves A.jpg out of the legacy directory. The wait
  // is for the published list rather than for a log line.
  store_->loadCustomRecipes();
  ASSERT_TRUE(device_.waitUntil([&] { return !store_->customRecipes.get().empty(); }));

  EXPECT_EQ(store_->customRecipes.get(), recipes);
  EXPECT_TRUE(device_.log().contains("moved"));
  EXPECT_TRUE(fs::exists(device_.picturesDirectory() / "A.jpg"));
}

}  // namespace
}  // namespace ombri
