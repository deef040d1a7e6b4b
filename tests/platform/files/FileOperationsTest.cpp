/*
 * Checks the file helpers inside a temporary device root. writeAtomically replaces a file whole,
 * leaves no working files behind and on failure changes nothing. readBytes enforces a size cap,
 * createDirectory makes a single level, and moveItem never overwrites. Listing and removing report
 * missing paths as errors. Each helper returns a result that is either a value or an error
 * carrying a std::errc code and a description.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files/FileOperations.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDeviceRoot;

std::string contentsOf(const fs::path& path) {
  // 1 << 20 is a cap of 1 MiB, far above the size of these test files.
  auto read = readBytes(path, 1 << 20);
  // Puts the error text in place of the contents, so a failed read still prints a useful mismatch.
  return read ? *read : "<unreadable: " + read.error().description + ">";
}

TEST(WriteAtomically, ReplacesTheFileWholeAndLeavesNoWorkingFiles) {
  TemporaryDeviceRoot root;
  const fs::path file = root.path() / "picture.jpg";
  ASSERT_TRUE(writeAtomically(file, "first"));
  // The length of 12 keeps the embedded NUL that a plain C string would cut off, showing the bytes
  // are written exactly as given.
  ASSERT_TRUE(writeAtomically(file, std::string("second\0bytes", 12)));
  EXPECT_EQ(contentsOf(file), std::string("second\0bytes", 12));
  // Only the target is listed, so no temporary copy remains beside it.
  EXPECT_EQ(*listDirectory(root.path()), std::vector<std::string>{"picture.jpg"});
}

TEST(WriteAtomically, FailsWithoutTouchingWhatIsThere) {
  TemporaryDeviceRoot root;
  const fs::path folder = root.path() / "folder";
  ASSERT_TRUE(createDirectory(folder));
  ASSERT_TRUE(writeAtomically(folder / "kept", "kept"));

  auto intoMissingFolder = writeAtomically(root.path() / "missing" / "file", "bytes");
  // Writing over a directory must fail without replacing it, so "kept" inside it survives.
  auto overAFolder = writeAtomically(folder, "bytes");

  ASSERT_FALSE(intoMissingFolder);
  EXPECT_EQ(intoMissingFolder.error().code, std::errc::no_such_file_or_directory);
  // The error's description names the missing part of the path.
  EXPECT_NE(intoMissingFolder.error().description.find("missing"), std::string::npos);
  ASSERT_FALSE(overAFolder);
  EXPECT_EQ(contentsOf(folder / "kept"), "kept");
  EXPECT_EQ(*listDirectory(root.path()), std::vector<std::string>{"folder"});
}

// Whoever lists the destination's folder sees only whole files: the part being written lies in
// the folder given for it.
TEST(WriteAtomically, KeepsItsTemporaryFileInTheFolderGivenForIt) {
  TemporaryDeviceRoot root;
  const fs::path pictures = root.path() / "pictures";
  const fs::path working = root.path() / "pictures.partial";
  ASSERT_TRUE(createDirectory(pictures));

  // The working folder does not exist yet, so the write fails and nothing appears in pictures.
  auto withoutItsFolder = writeAtomically(pictures / "A.jpg", "bytes", working);
  ASSERT_FALSE(withoutItsFolder);
  EXPECT_EQ(withoutItsFolder.error().code, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(listDirectory(pictures)->empty());

  ASSERT_TRUE(createDirectory(working));
  ASSERT_TRUE(writeAtomically(pictures / "A.jpg", "first", working));
  ASSERT_TRUE(writeAtomically(pictures / "A.jpg", "second", working));
  EXPECT_EQ(contentsOf(pictures / "A.jpg"), "second");
  EXPECT_EQ(*listDirectory(pictures), std::vector<std::string>{"A.jpg"});
  // The working folder is empty after each successful write, so no temporary files remain there.
  EXPECT_TRUE(listDirectory(working)->empty());
}

TEST(ReadBytes, RefusesFilesOverTheCapAndThingsThatAreNotFiles) {
  TemporaryDeviceRoot root;
  const fs::path file = root.path() / "ten";
  ASSERT_TRUE(writeAtomically(file, "0123456789"));
  EXPECT_EQ(*readBytes(file, 10), "0123456789");
  // A cap of 9 for a 10-byte file is refused with file_too_large rather than giving a short read;
  // a cap of exactly 10 passes.
  auto overCap = readBytes(file, 9);
  ASSERT_FALSE(overCap);
  EXPECT_EQ(overCap.error().code, std::errc::file_too_large);
  // A directory is not a file, so reading it is refused.
  EXPECT_FALSE(readBytes(root.path(), 100));
  EXPECT_FALSE(readBytes(root.path() / "missing", 100));
}

TEST(CreateDirectory, MakesOneLevelOnly) {
  TemporaryDeviceRoot root;
  EXPECT_TRUE(createDirectory(root.path() / "one"));
  EXPECT_FALSE(createDirectory(root.path() / "one")) << "already there";
  // Parents are not created, so a path whose parent is missing fails.
  EXPECT_FALSE(createDirectory(root.path() / "two" / "three")) << "parent missing";
  EXPECT_TRUE(fileExists(root.path() / "one"));
  EXPECT_FALSE(fileExists(root.path() / "two"));
}

TEST(Move, NeverReplacesAnExistingDestination) {
  TemporaryDeviceRoot root;
  const fs::path from = root.path() / "from";
  const fs::path to = root.path() / "to";
  ASSERT_TRUE(writeAtomically(from, "moving"));
  ASSERT_TRUE(writeAtomically(to, "already here"));

  // Refused with file_exists, and the existing destination keeps its contents.
  auto refused = moveItem(from, to);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, std::errc::file_exists);
  EXPECT_EQ(contentsOf(to), "already here");

  ASSERT_TRUE(removeItem(to));
  ASSERT_TRUE(moveItem(from, to));
  EXPECT_EQ(contentsOf(to), "moving");
  EXPECT_FALSE(fileExists(from));
}

TEST(ListAndRemove, ReportMissingPathsAsErrors) {
  TemporaryDeviceRoot root;
  ASSERT_TRUE(writeAtomically(root.path() / "b", ""));
  ASSERT_TRUE(writeAtomically(root.path() / "a", ""));
  // b was written first, yet the listing comes back as a then b, so the order does not follow
  // creation.
  EXPECT_EQ(*listDirectory(root.path()), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(listDirectory(root.path() / "missing"));
  EXPECT_FALSE(removeItem(root.path() / "missing"));
  EXPECT_TRUE(removeItem(root.path() / "a"));
  EXPECT_FALSE(fileExists(root.path() / "a"));
}

}  // namespace
}  // namespace platform::files
