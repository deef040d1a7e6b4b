/*
 * Checks LockFile::acquire on real files. Only one open holder of a path can hold it at a time,
 * and the lock file gets mode 0600 even under the permissive umask 022. The file stays on disk
 * after its holder is released. A symlink, a folder or a path inside a missing folder is refused
 * with an error that isHeldElsewhere does not report as held, and that error's description names
 * the path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "platform/files/LockFile.h"
#include "tests/support/ScopedUmask.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using testing::permissionsOf;
using testing::ScopedUmask;
using testing::TemporaryDeviceRoot;

TEST(LockFile, HasOneHolderAtATimeAndOutlivesItsHolderOnDisk) {
  ScopedUmask umask(022);
  TemporaryDeviceRoot root;
  const fs::path path = root.path() / "lock";

  std::optional<LockFile> first;
  // The LockFile is moved into an optional so that reset() can release it at a chosen point later
  // in the test.
  if (auto taken = LockFile::acquire(path)) first.emplace(std::move(*taken));
  ASSERT_TRUE(first);
  EXPECT_EQ(permissionsOf(path), 0600);

  // flock belongs to an open file, so a second open in this very process counts as another.
  auto second = LockFile::acquire(path);
  ASSERT_FALSE(second);
  EXPECT_TRUE(LockFile::isHeldElsewhere(second.error())) << second.error().description;

  // Destroying the holder releases the lock but not the file, so a fresh acquire on the same path
  // then succeeds.
  first.reset();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(LockFile::acquire(path));
}

TEST(LockFile, RefusesALinkOrAFolderInItsPlaceWithoutSayingItIsHeld) {
  TemporaryDeviceRoot root;
  const fs::path target = root.path() / "target";
  // The link points at a target that is never created, so a target existing afterwards would show
  // that acquire followed the link.
  ASSERT_EQ(::symlink(target.c_str(), (root.path() / "link").c_str()), 0);
  fs::create_directory(root.path() / "folder");

  for (const fs::path& path :
       {root.path() / "link", root.path() / "folder", root.path() / "missing" / "lock"}) {
    auto lock = LockFile::acquire(path);
    ASSERT_FALSE(lock) << path;
    EXPECT_FALSE(LockFile::isHeldElsewhere(lock.error())) << path;
    EXPECT_NE(lock.error().description.find(path.string()), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(target)) << "the link was not followed";
}

}  // namespace
}  // namespace platform::files
