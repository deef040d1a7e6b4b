/*
 * Checks BackupsManager::loadBackup, which unpacks a chosen archive into a folder and decodes its
 * records and picture names into a RestoreDataLoad. Also covers the summary and confirmation texts
 * built from a load. The fixture writes each archive's bytes to a new numbered file in one scratch
 * folder and unpacks into a second folder, which every refused archive must leave empty. A table
 * of malformed archives pins each error kind and the text it carries. Other tests cover lenient
 * cases, how long the unpacked folder lives while copies of a load share it, and the background
 * variant that reports on the main queue.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "backup/BackupsManager.h"
#include "backup/RestoreAlertTexts.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/backup/BackupTestData.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/ZipFixture.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;
using test_support::ZipEntry;

// A valid record with a half-second date and the imageFilenames key, which decoding needs; putting
// it twice in one list gives two recipes with the same id.
const std::string kRecipeRecord =
    R"({"id":"A","date":1709640000.5,"name":"One","recipeDict":{"Saturation":"+1"},)"
    R"("orderType":"GR III, GR IIIx","imageFilenames":[]})";

class RestoreLoadTest : public ::testing::Test {
 protected:
  fs::path archiveFile(const std::string& bytes) {
    // The counter gives every archive a new name, so archives within one test never overwrite each
    // other.
    const fs::path file = scratch_.path() / ("picked-" + std::to_string(++files_) + ".zip");
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  platform::Expected<RestoreDataLoad, BackupError> load(const std::vector<ZipEntry>& entries) {
    // Unpacking into unpackInto_ lets a test check that folder afterwards.
    return BackupsManager::loadBackup(archiveFile(test_support::zipArchive(entries)),
                                      unpackInto_.path());
  }

  test::TemporaryDirectory scratch_;
  test::TemporaryDirectory unpackInto_;
  int files_ = 0;
};

TEST_F(RestoreLoadTest, EveryHostileArchiveIsRefusedWithItsReasonAndLeavesNoFolderBehind) {
  const std::string picture = test::newPictureName();
  struct Case {
    const char* what;
    std::string archive;
    BackupErrorKind kind;
    const char* saying;
  };
  // An empty saying is found in any description, since find of "" returns 0, so those cases check
  // only the kind.
  const Case cases[] = {
      {"not a ZIP archive", "just some text", BackupErrorKind::notAnArchive,
       "is not a ZIP archive"},
      {"an empty file", "", BackupErrorKind::notAnArchive, "is not a ZIP archive"},
      {"ZIP magic and nothing else", "PK\x03\x04garbage", BackupErrorKind::refusedArchive, ""},
      {"an entry leaving the folder", test_support::zipArchive({{"../RecipeNotes.json", "{}"}}),
       BackupErrorKind::refusedArchive, ""},
      {"malformed JSON", test_support::zipArchive({{"CustomRecipes.json", "[{"}}),
       BackupErrorKind::unreadableRecord, "CustomRecipes.json cannot be decoded"},
      {"favourites that are not text", test_support::zipArchive({{"RecipesFavorites.json", "[1]"}}),
       BackupErrorKind::unreadableRecord, "RecipesFavorites.json cannot be decoded"},
      {"a note that is not text", test_support::zipArchive({{"RecipeNotes.json", R"({"1":2})"}}),
       BackupErrorKind::unreadableRecord, "RecipeNotes.json cannot be decoded"},
      {"notes that are an array", test_support::zipArchive({{"RecipeNotes.json", "[]"}}),
       BackupErrorKind::unreadableRecord, "RecipeNotes.json cannot be decoded"},
      {"an unknown colour",
       test_support::zipArchive(
           {{"RecipeFavoritesGroups.json", R"([{"recipeId":"1","color":"pink"}])"}}),
       BackupErrorKind::unreadableRecord, "Invalid color: pink"},
      {"a custom recipe without its pictures key",
       test_support::zipArchive(
           {{"CustomRecipes.json", R"([{"id":"A","date":0,"name":"","recipeDict":{},)"
                                   R"("orderType":"GR III, GR IIIx"}])"}}),
       BackupErrorKind::unreadableRecord, "CustomRecipes.json cannot be decoded"},
      {"a data file that is a folder", test_support::zipArchive({{"RecipeNotes.json/a", "{}"}}),
       BackupErrorKind::unreadableRecord, "RecipeNotes.json cannot be read"},
      {"two custom recipes of one id",
       test_support::zipArchive(
           {{"CustomRecipes.json", "[" + kRecipeRecord + "," + kRecipeRecord + "]"}}),
       BackupErrorKind::unreadableRecord, "two custom recipes with the id \"A\""},
      {"a recipe naming a picture by a path",
       test_support::zipArchive(
           {{"CustomRecipes.json",
             R"([{"id":"A","date":0,"name":"","recipeDict":{},"orderType":"GR III, GR IIIx",)"
             R"("imageFilenames":["../../Preferences.sqlite"]}])"}}),
       BackupErrorKind::refusedPicture, "no plain file name"},
      {"a picture in a subfolder",
       test_support::zipArchive({{"images/sub/" + picture, test::jpegBytes()}}),
       BackupErrorKind::refusedPicture, "which is not a file"},
      {"a picture not named as pictures are",
       test_support::zipArchive({{"images/portrait.jpg", test::jpegBytes()}}),
       BackupErrorKind::refusedPicture, "is not named as the app names pictures"},
      {"a picture that is no image", test_support::zipArchive({{"images/" + picture, "#!/bin/sh"}}),
       BackupErrorKind::refusedPicture, "is not an image"},
      {"a truncated picture",
       test_support::zipArchive({{"images/" + picture, test::jpegBytes().substr(0, 100)}}),
       BackupErrorKind::refusedPicture, "is not an image"},
      {"images that is a file", test_support::zipArchive({{"images", "x"}}),
       BackupErrorKind::refusedPicture, "images is not a folder"},
  };
  for (const Case& c : cases) {
    auto loaded = BackupsManager::loadBackup(archiveFile(c.archive), unpackInto_.path());
    ASSERT_FALSE(loaded) << c.what;
    EXPECT_EQ(loaded.error().kind, c.kind) << c.what << ": " << loaded.error().description;
    EXPECT_NE(loaded.error().description.find(c.saying), std::string::npos)
        << c.what << ": " << loaded.error().description;
    // Every refusal, including one that comes after unpacking, removes what it unpacked.
    EXPECT_TRUE(fs::is_empty(unpackInto_.path())) << c.what;
  }
}

TEST_F(RestoreLoadTest, AFileThatCannotBeOpenedIsNoBackup) {
  auto loaded = BackupsManager::loadBackup(scratch_.path() / "gone.zip", unpackInto_.path());
  ASSERT_FALSE(loaded);
  // A missing file is noBackup, which keeps it apart from notAnArchive, the kind for a file that
  // exists but holds no ZIP.
  EXPECT_EQ(loaded.error().kind, BackupErrorKind::noBackup);
}

TEST_F(RestoreLoadTest, UnrelatedOrNestedEntriesLoadAsAnEmptyBackup) {
  // Records are read only under their exact names at the top of the archive; unknown or nested
  // entries are ignored rather than refused, giving an empty load.
  for (const auto& entries : std::vector<std::vector<ZipEntry>>{
           {{"readme.txt", "hello"}, {"photos/a.jpg", "x"}},
           {{"backup/RecipesFavorites.json", R"(["1"])"},
            {"backup/RecipeNotes.json", R"({"1":"a"})"}},
       }) {
    auto loaded = load(entries);
    ASSERT_TRUE(loaded) << loaded.error().description;
    EXPECT_TRUE(loaded->favorites.empty() && loaded->favoriteColors.empty() &&
                loaded->notes.empty() && loaded->customRecipes.empty() && loaded->pictures.empty());
    EXPECT_EQ(BackupsManager::restoreSummary(*loaded),
              "0 favorites, 0 notes, and 0 custom recipes");
  }
}

TEST_F(RestoreLoadTest, ALoadReadsEveryRecordAndKeepsItsFolderUntilTheLastCopyGoes) {
  const std::string picture = test::newPictureName();
  // Duplicate favourites are dropped and the first order is kept ("1","2","1" gives "1","2"), and
  // a note may have the empty id.
  auto loaded = load({{"RecipesFavorites.json", R"(["1","2","1"])"},
                      {"RecipeFavoritesGroups.json", R"([{"recipeId":"1","color":"Red"}])"},
                      {"RecipeNotes.json", R"({"1":"a","":"b"})"},
                      {"CustomRecipes.json", "[" + kRecipeRecord + "]"},
                      {"images/" + picture, test::pngPictureBytes()}});
  ASSERT_TRUE(loaded) << loaded.error().description;

  EXPECT_EQ(loaded->favorites, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(loaded->favoriteColors, (std::vector<FavoritesColorPair>{{"1", FavoritesColor::red}}));
  EXPECT_EQ(loaded->notes, (NotesMap{{"1", "a"}, {"", "b"}}));
  ASSERT_EQ(loaded->customRecipes.size(), 1u);
  // A date of 1709640000.5 seconds becomes 1709640000500000 microseconds, so the half second is
  // kept.
  EXPECT_EQ(loaded->customRecipes[0].date.time_since_epoch(),
            std::chrono::microseconds(1709640000500000));
  EXPECT_EQ(loaded->pictures, std::vector<std::string>{picture});
  const fs::path folder = loaded->url;
  EXPECT_TRUE(fs::exists(folder / "images" / picture));
  // Copies of a load share one unpacked folder, which is removed only when the last copy is gone.
  RestoreDataLoad copy = *loaded;
  // Assigning a different result drops this copy's share of the folder while copy still holds it.
  loaded = BackupsManager::readBackupFolder(scratch_.path());  // drops the first copy
  EXPECT_TRUE(fs::exists(folder));
  copy = {};
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(RestoreLoadTest, ABackgroundLoadHandsItsResultToTheMainQueue) {
  test::StoreTestDevice device;
  std::optional<platform::Expected<RestoreDataLoad, BackupError>> result;
  // The callback checks that it runs on the main thread; device.waitUntil gives it the time to
  // arrive.
  BackupsManager::loadBackupInBackground(
      archiveFile(test_support::zipArchive({{"RecipesFavorites.json", R"(["1"])"}})),
      [&](platform::Expected<RestoreDataLoad, BackupError> load) {
        EXPECT_TRUE(platform::dispatch::MainQueue::shared().isMainThread());
        result = std::move(load);
      });
  ASSERT_TRUE(device.waitUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->favorites, std::vector<std::string>{"1"});
}

TEST(RestoreSummaryTest, CountsFavoritesNotesAndCustomRecipesInSingularOrPlural) {
  struct Case {
    std::size_t favorites, notes, customRecipes;
    const char* summary;
  };
  // The singular is used only for a count of exactly 1; zero takes the plural.
  const Case cases[] = {
      {1, 0, 2, "1 favorite, 0 notes, and 2 custom recipes"},
      {12, 1, 1, "12 favorites, 1 note, and 1 custom recipe"},
      {0, 0, 0, "0 favorites, 0 notes, and 0 custom recipes"},
      {2, 2, 0, "2 favorites, 2 notes, and 0 custom recipes"},
  };
  for (const Case& c : cases) {
    RestoreDataLoad load;
    load.favorites.resize(c.favorites);
    // Distinct keys, so the map holds exactly c.notes entries.
    for (std::size_t i = 0; i < c.notes; ++i) load.notes[std::to_string(i)] = "";
    // Default-made entries are enough, because the summary uses only the counts.
    load.customRecipes.resize(c.customRecipes);
    EXPECT_EQ(BackupsManager::restoreSummary(load), c.summary);
  }
}

TEST(RestoreSummaryTest, TheConfirmationEndsWithWhatTheBackupContains) {
  RestoreDataLoad load;
  load.favorites = {"1"};
  load.notes = {{"1", "a"}};
  load.customRecipes.resize(1);
  // The message ends with the same summary that restoreSummary gives for this load.
  AlertText alert = restoreConfirmationAlert(load);
  EXPECT_EQ(alert.title, "Are you sure you want to restore your data?");
  EXPECT_EQ(alert.message,
            "This will replace your data with your backup. This action cannot be undone. This "
            "backup contains 1 favorite, 1 note, and 1 custom recipe.");
}

}  // namespace
}  // namespace ombri
