/*
 * Checks that a backup is built from the stored favourites, favourite colour groups, notes and
 * custom recipes, and from the pictures those recipes name. Each backup is written as a ZIP file
 * into a scratch folder and unpacked again into a map from entry path to bytes, so a test can
 * compare a whole archive at once. The fixture gives each test a device with both stores and their
 * observers, which storePersonalData fills before makeBackupFile reads them. The last two tests
 * cover how notes are gathered from the standard defaults and how the file name follows the local
 * date in a given time zone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "backup/BackupsManager.h"
#include "core/FavoritesColorPairCoding.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/files/Locations.h"
#include "platform/zip/UnzipArchive.h"
#include "tests/backup/BackupTestData.h"
#include "tests/support/TemporaryDirectory.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The archive's entries, unpacked into `scratch`.
std::map<std::string, std::string> archiveContents(const BackupFile& backup,
                                                   const fs::path& scratch) {
  // The archive lies beside the unpack folder, not inside it, so the returned map holds only the
  // archive's entries, with a folder such as images/ showing as an empty string.
  const fs::path archive = scratch / "backup.zip";
  // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value; a failed write then also shows up as a failed unpack.
  EXPECT_TRUE(backup.write(archive));
  EXPECT_TRUE(platform::zip::unzipArchive(archive, scratch / "unpacked"));
  return test::folderContents(scratch / "unpacked");
}

// Each test gets a fresh device, a catalogue observer and a custom recipes observer to store data
// through, and its own scratch folder for written archives.
class BackupWriterTest : public ::testing::Test {
 protected:
  test::StoreTestDevice device_;
  std::shared_ptr<DataObserver> catalogue_ = std::make_shared<DataObserver>();
  std::shared_ptr<CustomRecipesObserver> customRecipes_ = CustomRecipesObserver::create();
  test::TemporaryDirectory scratch_;
};

TEST_F(BackupWriterTest, EmptyStoresGiveAllFourRecordsAndTheImagesFolderAndLeaveNoWorkingFiles) {
  // A fixed clock at noon UTC makes the date in the file name independent of when the test runs.
  const auto moment = sys_days(2024y / March / 5) + 12h;
  {
    // The inner scope ends the backup's life, and with it its working folder, before the temporary
    // directory is checked at the end.
    auto backup = BackupsManager::makeBackupFile(
        BackupSources::stored(), {.now = [&] { return moment; }, .timeZoneIdentifier = "UTC"});
    ASSERT_TRUE(backup) << backup.error().description;

    EXPECT_EQ(backup->filename, "ombri-recipes-backup-2024-03-05.ombrirecipesdata");
    EXPECT_EQ(backup->path.filename(), backup->filename);
    // Empty stores still give all four records, the lists as [] and the notes as the object {},
    // plus an images/ folder entry with no files in it.
    EXPECT_EQ(archiveContents(*backup, scratch_.path()),
              (std::map<std::string, std::string>{{"CustomRecipes.json", "[]"},
                                                  {"RecipeFavoritesGroups.json", "[]"},
                                                  {"RecipeNotes.json", "{}"},
                                                  {"RecipesFavorites.json", "[]"},
                                                  {"images/", ""}}));
    // Only the archive stays, for as long as the backup is held.
    EXPECT_EQ(test::folderContents(backup->workingFolder->path()).size(), 1u);
  }
  // Once the backup is destroyed, nothing it made is left in the app's temporary directory.
  EXPECT_TRUE(fs::is_empty(platform::files::temporaryDirectory()));
}

TEST_F(BackupWriterTest, RecordsHoldTheStoredDataAndImagesOneCopyOfEachPictureThatIsThere) {
  test::PersonalData data = test::samplePersonalData();
  // Two extra names on the second recipe: one with no file on the device, and one whose file holds
  // text rather than an image.
  const std::string missing = test::newPictureName();
  const std::string notAnImage = test::newPictureName();
  data.customRecipes[1].imageFilenames.push_back(missing);
  data.customRecipes[1].imageFilenames.push_back(notAnImage);
  data.pictures[notAnImage] = "plain text, not a picture";
  test::storePersonalData(device_, *catalogue_, *customRecipes_, data);

  // Default options use the real clock and time zone, so this test checks content only, not the
  // name.
  auto backup = BackupsManager::makeBackupFile();
  ASSERT_TRUE(backup) << backup.error().description;
  auto contents = archiveContents(*backup, scratch_.path());

  const auto stored = test::storedPersonalData(device_);
  // The records are compared with the data read back from the store, not with the data put in, so
  // any change the store makes on saving is taken into account.
  EXPECT_EQ(nlohmann::json::parse(contents["RecipesFavorites.json"]), stored.favorites);
  EXPECT_EQ(nlohmann::json::parse(contents["RecipeNotes.json"]), stored.notes);
  EXPECT_EQ(decodeFavoritesColorPairs(contents["RecipeFavoritesGroups.json"]).value(),
            stored.favoriteColors);
  auto recipes = nlohmann::json::parse(contents["CustomRecipes.json"]);
  ASSERT_EQ(recipes.size(), 2u);
  // Seconds since 1970, unlike the store's own form.
  EXPECT_DOUBLE_EQ(recipes[0]["date"].get<double>(),
                   duration<double>(data.customRecipes[0].date.time_since_epoch()).count());
  // The recipe still names both left-out pictures: only their files are dropped, never the names
  // in the record.
  EXPECT_EQ(recipes[1]["imageFilenames"], data.customRecipes[1].imageFilenames);
  for (const auto& [name, bytes] : data.pictures) {
    if (name == notAnImage) continue;
    EXPECT_EQ(contents["images/" + name], bytes) << name;
  }
  EXPECT_FALSE(contents.contains("images/" + missing));
  EXPECT_FALSE(contents.contains("images/" + notAnImage));
  // Four records, the images/ folder entry and two pictures; the loop above found every sample
  // picture, so the sample data holds two, and neither left-out name adds an entry.
  EXPECT_EQ(contents.size(), 4u + 1u + 2u);
  // Only one log line covers the two left-out pictures.
  EXPECT_EQ(std::ranges::count_if(device_.log().lines(),
                                  [](const std::string& line) {
                                    return line.starts_with("Leaving a picture out of the backup");
                                  }),
            1);
}

TEST_F(BackupWriterTest, NotesAreEveryKeyContainingRecipeNoteWithThatTextRemoved) {
  auto defaults = standardDefaults();
  ASSERT_TRUE(defaults->set("RecipeNote12", "Bright days"));
  ASSERT_TRUE(defaults->set("xRecipeNoteRecipeNote42", "twice"));
  ASSERT_TRUE(defaults->set("RecipeNote", "empty id"));
  ASSERT_TRUE(defaults->set("RecipeNote7", platform::defaults::Value(std::int64_t{7})));
  ASSERT_TRUE(defaults->set("RecipeNoteBytes", platform::defaults::Bytes{"\x01"}));
  ASSERT_TRUE(defaults->set("RecipeFilter", "not a note"));

  // A key counts as a note if it contains RecipeNote anywhere, and every occurrence is removed to
  // give the id: xRecipeNoteRecipeNote42 gives x42, and a bare RecipeNote gives the empty id. The
  // integer 7 becomes the text "7", the bytes value is dropped, and RecipeFilter is no note.
  EXPECT_EQ(BackupsManager::collectNotes(),
            (NotesMap{{"12", "Bright days"}, {"x42", "twice"}, {"", "empty id"}, {"7", "7"}}));
}

TEST(BackupFileNameTest, IsTheLocalDateInTheGivenTimeZoneAcrossDaylightSavingChanges) {
  struct Case {
    sys_seconds moment;
    const char* timeZone;
    const char* date;
  };
  // Worked case: at 21:59:59 UTC, Berlin summer time (UTC+2) reads 23:59:59, which is still the
  // earlier day; one second later it is local midnight. After the change the offset is +1, so the
  // next day begins at 23:00 UTC. In Sao Paulo, the offset of -3 becomes -2 and local midnight is
  // skipped, so the new day begins at 03:00 UTC.
  const Case cases[] = {
      // Berlin ends summer time on 2024-10-27 at 03:00: midnight is 22:00 UTC before, 23:00 after.
      {sys_days(2024y / October / 26) + 21h + 59min + 59s, "Europe/Berlin", "2024-10-26"},
      {sys_days(2024y / October / 26) + 22h, "Europe/Berlin", "2024-10-27"},
      {sys_days(2024y / October / 27) + 22h + 30min, "Europe/Berlin", "2024-10-27"},
      {sys_days(2024y / October / 27) + 23h, "Europe/Berlin", "2024-10-28"},
      // Sao Paulo began summer time at midnight on 2018-11-04: that day began at 01:00.
      {sys_days(2018y / November / 4) + 2h + 59min + 59s, "America/Sao_Paulo", "2018-11-03"},
      {sys_days(2018y / November / 4) + 3h, "America/Sao_Paulo", "2018-11-04"},
      {sys_days(2024y / March / 5) + 23h, "America/Sao_Paulo", "2024-03-05"},
      {sys_days(2024y / March / 5) + 23h, "UTC", "2024-03-05"},
  };
  for (const Case& c : cases) {
    // The time zone and the seconds since the epoch are streamed so that a failure names its case.
    EXPECT_EQ(BackupsManager::backupFileName(c.moment, c.timeZone),
              std::string("ombri-recipes-backup-") + c.date + ".ombrirecipesdata")
        << c.timeZone << " " << c.moment.time_since_epoch().count();
  }
}

}  // namespace
}  // namespace ombri
