// The files and folders of the device root are the owner's alone. Every test runs under the
// permissive umask 022, so only the modes the code gives explicitly can make them private.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/files/FileOperations.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/files/Locations.h"
#include "platform/files/PrivateFiles.h"
#include "tests/support/ScopedUmask.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using testing::permissionsOf;
using testing::ScopedUmask;
using testing::TemporaryDeviceRoot;

// The umask member is declared before root, so 022 is already in force when the temporary root is
// created. Members are destroyed in reverse order, so the umask is also still in force when the
// root is removed.
class UnderPermissiveUmask : public ::testing::Test {
 protected:
  ScopedUmask umask{022};
  TemporaryDeviceRoot root{"OmbriRecipes"};
};

TEST_F(UnderPermissiveUmask, EveryFolderThePlatformCreatesIsTheOwnersAlone) {
  // A root that does not exist yet, so that every level below the temporary folder is made here.
  const fs::path fresh = root.path() / "fresh";
  // configure points every location at a root that does not exist yet, so each call below must
  // create its folders on demand.
  configure({.deviceRoot = fresh, .applicationName = "OmbriRecipes"});
  ASSERT_TRUE(containerURL("group.com.example.shared"));
  ASSERT_TRUE(documentsDirectory());
  ASSERT_TRUE(cachesDirectory());
  // temporaryDirectory returns the path itself rather than a result to test, so it is compared
  // with the expected location under Apps/<application>/tmp.
  ASSERT_EQ(temporaryDirectory(), fresh / "Apps/OmbriRecipes/tmp");
  ASSERT_TRUE(deviceDirectory());
  ASSERT_TRUE(createDirectory(fresh / "made"));
  ASSERT_TRUE(createDirectories(fresh / "a/b/c"));

  // The empty entry checks the fresh root itself. Under umask 022 a folder created with the
  // default 0777 would come out 0755, so 0700 on every level shows that each mode is given
  // explicitly.
  for (const char* folder : {"", "AppGroups", "AppGroups/group.com.example.shared", "Apps",
                             "Apps/OmbriRecipes", "Apps/OmbriRecipes/Documents",
                             "Apps/OmbriRecipes/Library", "Apps/OmbriRecipes/Library/Caches",
                             "Apps/OmbriRecipes/tmp", "Device", "made", "a", "a/b", "a/b/c"}) {
    EXPECT_EQ(permissionsOf(fresh / folder), 0700) << folder;
  }
}

TEST_F(UnderPermissiveUmask, CreateDirectoriesKeepsFoldersThatExistAndRefusesAFileInTheWay) {
  const fs::path shared = root.path() / "shared";
  // shared is made here with 0755. This shows that createDirectories leaves an existing level's
  // mode alone and gives 0700 only to the levels it creates.
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  std::ofstream(root.path() / "a-file") << "not a folder";

  EXPECT_TRUE(createDirectories(shared / "inner"));
  // A regular file in the middle of the path must make the call fail with not_a_directory rather
  // than be replaced.
  auto blocked = createDirectories(root.path() / "a-file" / "inner");

  EXPECT_EQ(permissionsOf(shared), 0755) << "a folder already there keeps its mode";
  EXPECT_EQ(permissionsOf(shared / "inner"), 0700);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().code, std::errc::not_a_directory);
}

TEST_F(UnderPermissiveUmask, FilesWrittenAtomicallyAreTheOwnersAloneAlsoWhenReplacingAPublicOne) {
  const fs::path created = root.path() / "created.jpg";
  const fs::path replaced = root.path() / "replaced.jpg";
  std::ofstream(replaced) << "readable by all";
  // 0644 is 0666 masked by 022, the ordinary default. A 0600 result after replacing the file
  // proves that writeAtomically sets the mode itself instead of inheriting the old file's mode.
  ASSERT_EQ(permissionsOf(replaced), 0644);

  ASSERT_TRUE(writeAtomically(created, "new"));
  ASSERT_TRUE(writeAtomically(replaced, "replaced"));

  EXPECT_EQ(permissionsOf(created), 0600);
  EXPECT_EQ(permissionsOf(replaced), 0600);
}

TEST_F(UnderPermissiveUmask, RestrictingNewFilesToOwnerCoversFilesMadeByAnyCode) {
  // After restrictNewFilesToOwner, a file and a folder made through the standard library with no
  // explicit mode come out as 0600 and 0700, not the 0644 and 0755 that umask 022 alone gives.
  restrictNewFilesToOwner();
  std::ofstream(root.path() / "by-a-library") << "bytes";
  fs::create_directory(root.path() / "folder-by-a-library");

  EXPECT_EQ(permissionsOf(root.path() / "by-a-library"), 0600);
  EXPECT_EQ(permissionsOf(root.path() / "folder-by-a-library"), 0700);
}

TEST_F(UnderPermissiveUmask, MakePrivateTakesGroupAndOthersPermissionsFromAnOwnFileOnly) {
  // changed is what makePrivate reports: true only when there were group or other bits to remove.
  // For example, 0755 becomes 0700 because the owner's execute bit is kept.
  struct Case {
    const char* name;
    mode_t before;
    bool changed;
    int after;
  };
  const Case cases[] = {
      {"readable by all", 0644, true, 0600},
      {"executable by all", 0755, true, 0700},
      {"group only", 0640, true, 0600},
      {"private already", 0600, false, 0600},
  };
  for (const Case& test : cases) {
    const fs::path file = root.path() / test.name;
    std::ofstream(file) << "note";
    // chmod sets the starting mode exactly, whatever mode the umask gave the file when it was
    // created.
    ASSERT_EQ(::chmod(file.c_str(), test.before), 0);
    auto made = makePrivate(file);
    ASSERT_TRUE(made) << test.name << ": " << made.error().description;
    EXPECT_EQ(*made, test.changed) << test.name;
    EXPECT_EQ(permissionsOf(file), test.after) << test.name;
  }
}

TEST_F(UnderPermissiveUmask, MakePrivateRefusesLinksFoldersAndMissingFiles) {
  const fs::path target = root.path() / "target";
  std::ofstream(target) << "elsewhere";
  ASSERT_EQ(::symlink(target.c_str(), (root.path() / "link").c_str()), 0);
  // The folder is then set to 0755, so an unchanged mode afterwards shows that makePrivate did not
  // touch it.
  ASSERT_TRUE(createDirectory(root.path() / "folder"));
  ::chmod((root.path() / "folder").c_str(), 0755);

  // makePrivate must refuse the link without following it, which is why the target below keeps its
  // 0644.
  EXPECT_FALSE(makePrivate(root.path() / "link"));
  EXPECT_FALSE(makePrivate(root.path() / "folder"));
  auto missing = makePrivate(root.path() / "missing");

  EXPECT_EQ(permissionsOf(target), 0644) << "the link lent nothing to its target";
  EXPECT_EQ(permissionsOf(root.path() / "folder"), 0755);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace platform::files
