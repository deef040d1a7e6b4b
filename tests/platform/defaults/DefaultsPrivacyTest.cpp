// Preferences hold the user's notes: their files are the owner's alone whatever the umask, and
// files that earlier versions left readable by all are made private when opened.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "tests/support/ScopedUmask.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::defaults {
namespace {

namespace fs = std::filesystem;
using files::testing::permissionsOf;
using files::testing::ScopedUmask;
using files::testing::TemporaryDeviceRoot;

// SQLite in WAL mode keeps the database file beside a -wal and a -shm file, so all three are
// checked.
const char* const kSqliteFileSuffixes[] = {"", "-wal", "-shm"};

fs::path withSuffix(const fs::path& file, const char* suffix) {
  fs::path path = file;
  // Appends the suffix to the file name itself rather than adding a path element.
  return path += suffix;
}

// A preferences file as an earlier version left it: WAL mode, one note, readable by all.
void writePublicPreferencesFile(const fs::path& file) {
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
  // WAL mode makes the sidecar files exist, and the note row is what the reopened store must still
  // read.
  ASSERT_EQ(sqlite3_exec(connection,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL,"
                         "  kind INTEGER NOT NULL, value);"
                         "INSERT INTO preferences VALUES ('RecipeNote12', 1, 'Bright days');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(connection);
  // Only the main file is set to 0644 explicitly; the sidecars keep whatever mode they were
  // created with under the 022 umask.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
}

TEST(DefaultsFiles, AreTheOwnersAloneUnderAPermissiveUmask) {
  // Under umask 022, files created with the usual modes stay readable by others, so the private
  // modes checked below must be set by the store itself.
  ScopedUmask umask(022);
  TemporaryDeviceRoot root("OmbriRecipes");
  log::ScopedLogCapture log;

  auto standard = Defaults::standard();
  auto shared = Defaults::suite("group.com.example.shared");
  ASSERT_TRUE(shared);
  ASSERT_TRUE(standard->set("RecipeNote12", "Bright days"));
  ASSERT_TRUE(shared->set("RecipesExcel", Bytes{"PK"}));

  for (const auto& store : {standard, shared}) {
    ASSERT_FALSE(store->file().empty());
    // Each of the three files must be 0600, whatever the umask allowed.
    for (const char* suffix : kSqliteFileSuffixes)
      EXPECT_EQ(permissionsOf(withSuffix(store->file(), suffix)), 0600) << suffix;
  }
  // Files created private need no log line; the first line is printed only when the check fails.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(DefaultsFiles, AFileOthersCouldReadIsMadePrivateWithOneLogLineAndKeepsItsValues) {
  ScopedUmask umask(022);
  TemporaryDeviceRoot root;
  const fs::path file = root.path() / "Preferences.sqlite";
  writePublicPreferencesFile(file);
  log::ScopedLogCapture log;

  auto store = Defaults::open(file);

  ASSERT_TRUE(store);
  // Making the file private keeps its existing note readable.
  EXPECT_EQ(store->string("RecipeNote12"), "Bright days");
  for (const char* suffix : kSqliteFileSuffixes)
    EXPECT_EQ(permissionsOf(withSuffix(file, suffix)), 0600) << suffix;
  // Exactly one log line for the whole change of modes, and it names the file.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace platform::defaults
