// Packing a folder: stored entries in a fixed order that unpack to the same tree, links left out,
// and the archive appearing whole under its name or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files/FileOperations.h"
#include "platform/log/Log.h"
#include "platform/zip/UnzipArchive.h"
#include "platform/zip/ZipFolder.h"
#include "tests/platform/zip/ZipTestHelpers.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using platform::zip::unzipArchive;
using platform::zip::zipFolder;
using zip_test::EntrySummary;
using zip_test::readFile;
using zip_test::treeOf;
using zip_test::writeFile;

// Gives every byte value from 0 to 255, in order, repeats times over. 300 repeats give 76,800
// bytes, so stored entries must carry any byte unchanged.
std::string everyByte(int repeats) {
  std::string bytes;
  for (int i = 0; i < repeats * 256; ++i) bytes += static_cast<char>(i % 256);
  return bytes;
}

// lstat reports a link's own mode rather than its target's. Masking with 07777 keeps permission
// and special bits and drops the file type. If the call fails, the zeroed status gives 0.
mode_t modeOf(const fs::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The expected order is by the bytes of the UTF-8 names. "Crème brûlée/" comes before "a/" because
// 'C' (0x43) is lower than 'a' (0x61), and "empty.txt" comes before "empty/" because '.' (0x2E) is
// lower than '/' (0x2F). Folders, the empty one included, get entries ending in "/". Method 0
// marks every entry as stored.
TEST(ZipFolderTest, AFolderUnpacksToTheSameTreeAndBytesFromSortedStoredEntries) {
  ombri::test::TemporaryDirectory temporary;
  fs::path source = temporary.path() / "source";
  fs::create_directories(source / "a/b");
  fs::create_directories(source / "empty");
  fs::create_directories(source / "Crème brûlée");
  writeFile(source / "a/b/c.txt", "nested");
  writeFile(source / "empty.txt", "");
  writeFile(source / "binary.bin", everyByte(300));
  writeFile(source / "Crème brûlée/日本語.txt", "non-ASCII name");
  fs::path archive = temporary.path() / "backup.ombrirecipesdata";

  ASSERT_TRUE(zipFolder(source, archive));

  std::vector<EntrySummary> expected = {{"Crème brûlée/", 0},
                                        {"Crème brûlée/日本語.txt", 0},
                                        {"a/", 0},
                                        {"a/b/", 0},
                                        {"a/b/c.txt", 0},
                                        {"binary.bin", 0},
                                        {"empty.txt", 0},
                                        {"empty/", 0}};
  EXPECT_EQ(zip_test::entriesOf(archive), expected);
  // The archive file gets mode 0600.
  EXPECT_EQ(modeOf(archive), 0600u);
  fs::path restored = temporary.path() / "restored";
  auto unpacked = unzipArchive(archive, restored);
  ASSERT_TRUE(unpacked) << unpacked.error().description;
  auto expectedTree = treeOf(source);
  // Whatever permissions the source had, restored files are 0600 and folders are 0700, so only the
  // contents are taken from the source tree.
  for (auto& [path, item] : expectedTree) item.permissions = item.contents ? 0600 : 0700;
  EXPECT_EQ(treeOf(restored), expectedTree);
  EXPECT_EQ(modeOf(restored), 0700u);
}

// A link to a file and a link to a folder are both left out and logged by name. The file outside
// the source folder never enters the archive.
TEST(ZipFolderTest, LinksInsideTheFolderAreLeftOutWithALogLineAndNeverFollowed) {
  ombri::test::TemporaryDirectory temporary;
  fs::path source = temporary.path() / "source";
  fs::path outside = temporary.path() / "outside";
  fs::create_directories(source);
  fs::create_directories(outside);
  writeFile(outside / "secret.txt", "not for the archive");
  writeFile(source / "kept.txt", "kept");
  fs::create_symlink(outside / "secret.txt", source / "file-link");
  fs::create_directory_symlink(outside, source / "folder-link");
  // The capture starts before zipFolder runs, so the lines it logs are caught.
  platform::log::ScopedLogCapture log;

  ASSERT_TRUE(zipFolder(source, temporary.path() / "out.zip"));

  EXPECT_EQ(zip_test::entriesOf(temporary.path() / "out.zip"),
            (std::vector<EntrySummary>{{"kept.txt", 0}}));
  EXPECT_TRUE(log.contains("Left out of the archive: \"file-link\", not a file or folder."));
  EXPECT_TRUE(log.contains("Left out of the archive: \"folder-link\", not a file or folder."));
}

TEST(ZipFolderTest, AnEmptyFolderGivesAnEmptyArchiveThatUnpacksToAnEmptyFolder) {
  ombri::test::TemporaryDirectory temporary;
  fs::create_directories(temporary.path() / "empty");
  fs::path archive = temporary.path() / "empty.zip";

  // Packing an empty folder succeeds, giving an archive with no entries.
  ASSERT_TRUE(zipFolder(temporary.path() / "empty", archive));

  EXPECT_EQ(modeOf(archive), 0600u);
  auto unpacked = unzipArchive(archive, temporary.path() / "restored");
  ASSERT_TRUE(unpacked) << unpacked.error().description;
  // treeOf would throw on a missing folder, so an empty result also shows that the restored folder
  // was made.
  EXPECT_TRUE(treeOf(temporary.path() / "restored").empty());
}

// An older file already sits at the archive's path and must be replaced. The folder listing
// afterwards must hold only the archive and the source, with no working file beside them.
TEST(ZipFolderTest, ANewArchiveReplacesTheOldOneAndLeavesNoWorkingFilesBeside) {
  ombri::test::TemporaryDirectory temporary;
  fs::path source = temporary.path() / "source";
  fs::create_directories(source);
  fs::path archive = temporary.path() / "backup.zip";
  writeFile(archive, "an older archive");
  writeFile(source / "new.txt", "new");

  ASSERT_TRUE(zipFolder(source, archive));

  EXPECT_EQ(zip_test::entriesOf(archive), (std::vector<EntrySummary>{{"new.txt", 0}}));
  EXPECT_EQ(*platform::files::listDirectory(temporary.path()),
            (std::vector<std::string>{"backup.zip", "source"}));
}

// One call names a source folder that does not exist, and the other a destination whose parent
// does not exist. Both must fail as fileSystem, and the final listing shows that neither "a.zip"
// nor a "no" folder was created.
TEST(ZipFolderTest, AMissingFolderOrUnwritableDestinationIsAnErrorAndWritesNothing) {
  ombri::test::TemporaryDirectory temporary;
  fs::create_directories(temporary.path() / "source");
  writeFile(temporary.path() / "source/a.txt", "a");

  auto missingFolder = zipFolder(temporary.path() / "missing", temporary.path() / "a.zip");
  auto missingParent = zipFolder(temporary.path() / "source", temporary.path() / "no/a.zip");

  ASSERT_FALSE(missingFolder);
  EXPECT_EQ(missingFolder.error().kind, platform::zip::ZipErrorKind::fileSystem);
  ASSERT_FALSE(missingParent);
  EXPECT_EQ(missingParent.error().kind, platform::zip::ZipErrorKind::fileSystem);
  EXPECT_EQ(*platform::files::listDirectory(temporary.path()),
            (std::vector<std::string>{"source"}));
}

}  // namespace
