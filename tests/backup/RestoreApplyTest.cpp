/*
 * Checks that applying a loaded backup replaces the personal data in both stores, updates the
 * observers the screens read, and writes or skips pictures. Each Device bundles a fresh test root
 * with its catalogue and custom recipes observers; its restore loads an archive through
 * BackupsManager::loadBackup and passes the load to applyRestoreAndSettle. Failures are forced
 * with SQLite triggers on the preferences files, or with a plain file placed where the pictures
 * folder belongs. The tests then check the error kind, its text, and that the stores are as they
 * were before. The last tests build a RestoreDataLoad by hand to reach cases that an archive
 * cannot.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "backup/BackupsManager.h"
#include "backup/RestoreAlertTexts.h"
#include "core/SharedContainer.h"
#include "platform/files/Locations.h"
#include "tests/backup/BackupTestData.h"
#include "tests/core/BusyPool.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/ZipFixture.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;

// One device of the test at a time: a fresh root, its two stores, and their data.
struct Device {
  // Declared first, so it is constructed before both observers and destroyed after them.
  test::StoreTestDevice device;
  std::shared_ptr<DataObserver> catalogue = std::make_shared<DataObserver>();
  std::shared_ptr<CustomRecipesObserver> customRecipes = CustomRecipesObserver::create();

  void store(const test::PersonalData& data) {
    test::storePersonalData(device, *catalogue, *customRecipes, data);
  }
  test::PersonalData stored() { return test::storedPersonalData(device); }
  // Restores the archive and lets the clean-up its save starts run.
  platform::Expected<RestoreOutcome, BackupError> restore(const fs::path& archive) {
    // A failed load is recorded here and then returned as the same error, so a caller's ASSERT on
    // the result fails too.
    auto load = BackupsManager::loadBackup(archive);
    EXPECT_TRUE(load) << load.error().description;
    if (!load) return platform::Unexpected(load.error());
    return test::applyRestoreAndSettle(device, *load, *catalogue, *customRecipes);
  }
  // The fields the screens read match what is stored.
  void expectStoresShow(const test::PersonalData& data) {
    EXPECT_EQ(catalogue->favorites.get(), data.favorites);
    EXPECT_EQ(catalogue->favoritesColors.get(), data.favoriteColors);
    EXPECT_EQ(customRecipes->customRecipes.get(), data.customRecipes);
  }
};

// Binary mode writes the archive bytes unchanged; a second call in the same folder overwrites the
// same file name.
fs::path writeArchive(const fs::path& folder, const std::string& bytes) {
  const fs::path file = folder / "picked.ombrirecipesdata";
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// Makes the preferences file refuse every write of `key`, as a full disk would.
void refuseWrites(const fs::path& preferences, const std::string& key) {
  // Only an INSERT of that exact key is aborted; other keys and reads still work.
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(preferences.c_str(), &database), SQLITE_OK);
  // The key is placed inside single quotes in the SQL text, so it must not hold a single quote of
  // its own.
  const std::string trigger =
      "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = '" + key +
      "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END;";
  EXPECT_EQ(sqlite3_exec(database, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // Closed right away, so that the store opens the file with the trigger already in place.
  sqlite3_close(database);
}

TEST(RestoreApplyTest, ARestoreOnAFreshDeviceBringsBackEverythingTheBackupWasMadeOf) {
  test::TemporaryDirectory outside;
  test::PersonalData before;
  fs::path archive;
  {
    Device first;
    first.store(test::samplePersonalData());
    before = first.stored();
    auto backup = BackupsManager::makeBackupFile();
    ASSERT_TRUE(backup) << backup.error().description;
    archive = outside.path() / backup->filename;
    ASSERT_TRUE(backup->write(archive));
  }
  Device second;
  ASSERT_TRUE(second.restore(archive));

  // The whole stored data, pictures included, and the observed fields must both equal what was
  // backed up.
  EXPECT_EQ(second.stored(), before);
  second.expectStoresShow(before);
  // The unpacked folder of the load has been released by the time the restore returns.
  EXPECT_TRUE(fs::is_empty(platform::files::temporaryDirectory()));
}

TEST(RestoreApplyTest, ARestoreReplacesPersonalDataAndKeepsEverythingElse) {
  test::TemporaryDirectory outside;
  const std::string unnamed = test::newPictureName();
  // The archive holds favourites, notes and a picture that no recipe names, but no custom recipes
  // and no colour groups, so those come back empty.
  const test::PersonalData restored{.favorites = {"7"}, .notes = {{"7", "kept"}}};
  const fs::path archive = writeArchive(
      outside.path(), test_support::zipArchive({{"RecipesFavorites.json", R"(["7"])"},
                                                {"RecipeNotes.json", R"({"7":"kept"})"},
                                                {"images/" + unnamed, test::jpegBytes()}}));
  Device device;
  device.store(test::samplePersonalData());
  // xRecipeNote9 contains RecipeNote in the middle, so it counts as a note and is replaced;
  // RecipeFilter is no note and must survive.
  ASSERT_TRUE(standardDefaults()->set("xRecipeNote9", "in the middle"));
  ASSERT_TRUE(standardDefaults()->set("RecipeFilter", "kept too"));

  ASSERT_TRUE(device.restore(archive));
  // The save's clean-up removes the old pictures and the one no restored recipe names.
  ASSERT_TRUE(device.device.waitUntil([&] { return device.stored().pictures.empty(); }));

  EXPECT_EQ(device.stored(), restored);
  device.expectStoresShow(restored);
  EXPECT_EQ(standardDefaults()->string("RecipeFilter"), "kept too");
}

TEST(RestoreApplyTest, ARestoreThatFailsPartWayIsUndoneAndSaysWhy) {
  test::TemporaryDirectory outside;
  test::PersonalData backedUp = test::samplePersonalData();
  // Its key, RecipeNoteboom, is the one the first case refuses, so the notes step fails only
  // because of this note.
  backedUp.notes["boom"] = "the write that fails";
  fs::path archive;
  {
    Device first;
    first.store(backedUp);
    auto backup = BackupsManager::makeBackupFile();
    ASSERT_TRUE(backup) << backup.error().description;
    archive = outside.path() / backup->filename;
    ASSERT_TRUE(backup->write(archive));
  }
  struct Case {
    const char* step;
    std::string key;
    bool sharedStore;
    const char* saying;
  };
  // sharedStore picks the file the key lives in: notes sit in the app's own preferences, and
  // custom recipes in the shared container's preferences.
  const Case cases[] = {
      {"notes", "RecipeNoteboom", false, "The notes could not be stored"},
      {"custom recipes", "CUSTOM_RECIPES_DEFAULTS_KEY", true,
       "The custom recipes could not be stored"},
  };
  for (const Case& c : cases) {
    Device device;
    device.store(test::samplePersonalData());
    const test::PersonalData before = device.stored();
    // The trigger goes in after the sample data was stored, so only the restore's write is
    // refused.
    refuseWrites(c.sharedStore
                     ? device.device.container() / "Preferences.sqlite"
                     : device.device.root() / "Apps" / "OmbriRecipes" / "Preferences.sqlite",
                 c.key);

    auto applied = device.restore(archive);
    ASSERT_FALSE(applied) << c.step;
    EXPECT_EQ(applied.error().kind, BackupErrorKind::notStored) << c.step;
    EXPECT_NE(applied.error().description.find(c.saying), std::string::npos)
        << c.step << ": " << applied.error().description;
    // Both the stored data and the observers must match the state before the restore, so any step
    // that had already succeeded was undone as well.
    EXPECT_EQ(device.stored(), before) << c.step;
    device.expectStoresShow(before);
  }
}

TEST(RestoreApplyTest, PicturesThatCannotBeWrittenAreCountedAndTheRestIsRestored) {
  test::TemporaryDirectory outside;
  const fs::path archive = writeArchive(
      outside.path(),
      test_support::zipArchive({{"RecipesFavorites.json", R"(["7"])"},
                                {"images/" + test::newPictureName(), test::jpegBytes()},
                                {"images/" + test::newPictureName(), test::jpegBytes()}}));
  Device device;
  test::PersonalData data = test::samplePersonalData();
  // Clearing the pictures and their names leaves the folder empty, and fs::remove deletes a
  // directory only when it is empty.
  data.pictures.clear();
  for (CustomRecipe& recipe : data.customRecipes) recipe.imageFilenames.clear();
  device.store(data);
  // Where the pictures folder should be, a file: no picture can be written.
  fs::remove(device.device.picturesDirectory());
  std::ofstream(device.device.picturesDirectory()) << "in the way";

  auto applied = device.restore(archive);

  ASSERT_TRUE(applied) << applied.error().description;
  // Both pictures are counted, yet the restore as a whole still succeeds.
  EXPECT_EQ(applied->unsavedPictures, 2u);
  EXPECT_EQ(device.stored().favorites, std::vector<std::string>{"7"});
  // Two lost pictures give the plural "photos", one gives the singular, and none gives an empty
  // message.
  EXPECT_EQ(restoreDoneAlert(*applied).message,
            "2 photos could not be saved. Your favorites, notes and custom recipes were restored.");
  EXPECT_EQ(restoreDoneAlert({.unsavedPictures = 1}).message.substr(0, 30),
            "1 photo could not be saved. Yo");
  EXPECT_EQ(restoreDoneAlert({}).message, "");
}

TEST(RestoreApplyTest, APictureNameThatWouldLeaveThePicturesFolderIsSkippedAndCounted) {
  test::TemporaryDirectory unpacked;
  fs::create_directories(unpacked.path() / "images");
  const std::string good = test::newPictureName();
  std::ofstream(unpacked.path() / "images" / good, std::ios::binary) << test::jpegBytes();
  // A picture beside "images", which only a hand-made load could name.
  std::ofstream(unpacked.path() / "outside.jpg", std::ios::binary) << test::jpegBytes();
  Device device;
  // Picture names are taken relative to the images folder under url, so ../outside.jpg would point
  // at the file placed beside it.
  RestoreDataLoad load{.url = unpacked.path(), .pictures = {"../outside.jpg", good}};

  auto applied =
      test::applyRestoreAndSettle(device.device, load, *device.catalogue, *device.customRecipes);

  ASSERT_TRUE(applied) << applied.error().description;
  // Only the escaping name is counted; the good picture is restored.
  EXPECT_EQ(applied->unsavedPictures, 1u);
  EXPECT_FALSE(fs::exists(device.device.picturesDirectory() / ".." / "outside.jpg"));
  EXPECT_TRUE(device.device.log().contains(refusedFilenameLine("../outside.jpg")));
}

// The stored list is compared with what was written by its bytes: a date after 2106 does not
// survive the two epochs' round trip in a double, and the restore once took that for a failed
// write, "undid" it wrongly and deleted the old recipes' pictures.
TEST(RestoreApplyTest, ARecipeDatedAfter2106IsRestored) {
  test::TemporaryDirectory unpacked;
  fs::create_directories(unpacked.path() / "images");
  const std::string picture = test::newPictureName();
  std::ofstream(unpacked.path() / "images" / picture, std::ios::binary) << test::jpegBytes();
  CustomRecipe recipe = CustomRecipe::make();
  recipe.name = "From the future";
  recipe.date = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::duration<double>(4500000000.000007)));
  recipe.imageFilenames = {picture};
  Device device;
  RestoreDataLoad load{.customRecipes = {recipe}, .url = unpacked.path(), .pictures = {picture}};

  auto applied =
      test::applyRestoreAndSettle(device.device, load, *device.catalogue, *device.customRecipes);

  ASSERT_TRUE(applied) << applied.error().description;
  // The stored list is read directly rather than through the observer, to show that the write was
  // kept and not undone.
  ASSERT_EQ(CustomRecipesObserver::loadStoredCustomRecipes().size(), 1u);
  EXPECT_EQ(device.customRecipes->customRecipes->front().name, "From the future");
  // The picture is still there, so no wrong undo removed it.
  EXPECT_TRUE(fs::exists(device.device.picturesDirectory() / picture));
}

// A picture already there with the same bytes is not written again, but it is guarded as if it
// were: a clean-up asked before the restore must not take it after "Data restored successfully".
TEST(RestoreApplyTest, APictureAlreadyThereSurvivesACleanUpAskedBeforeTheRestore) {
  test::TemporaryDirectory unpacked;
  fs::create_directories(unpacked.path() / "images");
  const std::string picture = test::newPictureName();
  std::ofstream(unpacked.path() / "images" / picture, std::ios::binary) << test::jpegBytes();
  Device device;
  fs::create_directories(device.device.picturesDirectory());
  std::ofstream(device.device.picturesDirectory() / picture, std::ios::binary) << test::jpegBytes();
  CustomRecipe recipe = CustomRecipe::make();
  recipe.imageFilenames = {picture};
  RestoreDataLoad load{.customRecipes = {recipe}, .url = unpacked.path(), .pictures = {picture}};
  // Filled by the callback, which may run after applyRestore returns.
  std::optional<platform::Expected<RestoreOutcome, BackupError>> applied;
  {
    test::BusyPool busy;  // the clean-up runs only after the restore was asked
    // Queued before the restore while every worker is held, so this clean-up can run only once the
    // restore has been asked for.
    device.customRecipes->removeOrphanedImages();
    BackupsManager::applyRestore(
        load, [&](auto result) { applied.emplace(std::move(result)); }, *device.catalogue,
        *device.customRecipes);
  }
  // The callback has delivered its result; drain then lets the queued clean-up finish before the
  // file is checked.
  ASSERT_TRUE(device.device.waitUntil([&] { return applied.has_value(); }));
  device.device.drain();

  ASSERT_TRUE(*applied);
  EXPECT_TRUE(fs::exists(device.device.picturesDirectory() / picture));
}

}  // namespace
}  // namespace ombri
