/*
 * Runs the backup command-line tool in-process through runBackupTool, with its output and error
 * streams captured, and checks what it prints and the status it returns. inspect is checked
 * against a hand-built archive and against files it must refuse; create is checked by storing
 * sample personal data in a test device root, backing it up and inspecting the result; a missing
 * device root must fail without creating anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/backup/BackupTestData.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/ZipFixture.h"
#include "tools/backup/BackupTool.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;

// What one run of the tool left: its exit status and everything written to standard output and
// standard error.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

ToolRun runTool(std::vector<std::string> arguments) {
  // The program name goes first, where argv[0] holds it.
  arguments.insert(arguments.begin(), "ombri-backup");
  std::vector<const char*> argv;
  // The pointers point into `arguments`, which lives until this function returns, so they are
  // valid for the whole call.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  int status = tools::runBackupTool(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

fs::path writeFile(const fs::path& file, const std::string& bytes) {
  // Binary mode, so archive bytes are written unchanged; the path is returned so a test can write
  // and name a file in one expression.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

TEST(BackupToolTest, InspectPrintsWhatAKnownArchiveHolds) {
  test::TemporaryDirectory scratch;
  const std::string picture = "0F8E1C2A-3B4D-4E5F-8A9B-0C1D2E3F4A5B.jpg";
  // Built entry by entry with the names the tool reads, including one picture under images/ named
  // in the same form as the imageFilenames entry that refers to it.
  const fs::path archive = writeFile(
      scratch.path() / "known.ombrirecipesdata",
      test_support::zipArchive(
          {{"RecipesFavorites.json", R"(["12","A"])"},
           {"RecipeFavoritesGroups.json", R"([{"recipeId":"12","color":"BLUE"}])"},
           {"RecipeNotes.json", R"({"12":"Bright \"days\""})"},
           {"CustomRecipes.json",
            R"([{"id":"A","date":1709640000.5,"name":"Mine","recipeDict":{"Grain Effect":"Weak"},)"
            R"("orderType":"GRIV","imageFilenames":[")" +
                picture + R"("]}])"},
           {"images/" + picture, test::jpegBytes()}}));

  ToolRun run = runTool({"inspect", archive.string()});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(run.out.ends_with("\n"));
  // The only newline is the last character, so the whole report is a single line.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
  // Compared as parsed JSON, so key order and spacing do not matter; the colour comes back
  // lower-cased and the summary counts 2 favorites, 1 note and 1 custom recipe.
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({
    "favorites": ["12", "A"],
    "favoriteColors": [{"recipeId": "12", "color": "blue"}],
    "notes": {"12": "Bright \"days\""},
    "customRecipes": [{"id": "A", "date": 1709640000.5, "name": "Mine",
                       "recipeDict": {"Grain Effect": "Weak"}, "orderType": "GRIV",
                       "imageFilenames": [")" + picture + R"("]}],
    "images": [")" + picture + R"("],
    "summary": "2 favorites, 1 note, and 1 custom recipe"})"));
}

TEST(BackupToolTest, InspectOfARefusedArchivePrintsOneLineOnStandardErrorAndFails) {
  test::TemporaryDirectory scratch;
  const fs::path notZip = writeFile(scratch.path() / "notes.txt", "not an archive");
  const fs::path badPicture = writeFile(
      scratch.path() / "bad.zip", test_support::zipArchive({{"images/evil.sh", "#!/bin/sh"}}));
  struct Case {
    fs::path file;
    std::string line;
  };
  // Each refusal must give status 1, nothing on standard output and exactly one line on standard
  // error, prefixed with the tool's name.
  const Case cases[] = {
      {notZip, "ombri-backup: The file \"" + notZip.string() + "\" is not a ZIP archive.\n"},
      {badPicture,
       "ombri-backup: The picture \"evil.sh\" is not named as the app names pictures.\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = runTool({"inspect", c.file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.line);
  }
}

TEST(BackupToolTest, CreateWritesTheAppsBackupOfTheDeviceRootAndInspectReadsItBack) {
  test::TemporaryDirectory outside;
  test::StoreTestDevice device;
  auto catalogue = std::make_shared<DataObserver>();
  auto customRecipes = CustomRecipesObserver::create();
  test::storePersonalData(device, *catalogue, *customRecipes, test::samplePersonalData());
  // The expectations come from what the device actually stored, read back by storedPersonalData,
  // not from the sample itself.
  const test::PersonalData stored = test::storedPersonalData(device);
  const fs::path archive = outside.path() / "made-by-the-tool.ombrirecipesdata";

  ToolRun created = runTool({"create", "--device-root", device.root().string(), archive.string()});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "");
  ToolRun inspected = runTool({"inspect", archive.string()});
  ASSERT_EQ(inspected.status, 0) << inspected.err;

  auto shown = nlohmann::json::parse(inspected.out);
  EXPECT_EQ(shown["favorites"], stored.favorites);
  EXPECT_EQ(shown["notes"], stored.notes);
  // Colours and custom recipes are compared by count only.
  EXPECT_EQ(shown["favoriteColors"].size(), stored.favoriteColors.size());
  EXPECT_EQ(shown["customRecipes"].size(), stored.customRecipes.size());
  std::vector<std::string> pictures;
  // Picture names are expected in the order stored lists them.
  for (const auto& [name, bytes] : stored.pictures) pictures.push_back(name);
  EXPECT_EQ(shown["images"], pictures);
  EXPECT_EQ(shown["summary"], "3 favorites, 3 notes, and 2 custom recipes");
}

TEST(BackupToolTest, CreateRefusesADeviceRootThatIsNotThere) {
  test::TemporaryDirectory outside;
  ToolRun run = runTool({"create", "--device-root", (outside.path() / "none").string(),
                         (outside.path() / "backup.zip").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "ombri-backup: no device root at " + (outside.path() / "none").string() + "\n");
  // A refused create must leave neither a device root nor an archive behind.
  EXPECT_FALSE(fs::exists(outside.path() / "none"));
  EXPECT_FALSE(fs::exists(outside.path() / "backup.zip"));
}

}  // namespace
}  // namespace ombri
