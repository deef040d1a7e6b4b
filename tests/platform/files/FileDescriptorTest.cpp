/*
 * Checks that FileDescriptor owns a POSIX descriptor. Moving passes ownership, assigning closes
 * what the target held and destruction closes what is left. release hands the number back without
 * closing it, reset swaps in another number and close ends ownership early. isOpen asks the kernel
 * through fcntl whether a number is still open.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/FileDescriptor.h"

namespace platform::files {
namespace {

// F_GETFD fails with EBADF only for a number that is not open; any other outcome counts as open.
bool isOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

// O_CLOEXEC keeps the descriptor from being inherited by programs the process starts.
int openNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(FileDescriptor, ClosesWhatItOwnsExactlyOnceWhereverOwnershipMoves) {
  int first = -1;
  {
    FileDescriptor owner(openNull());
    first = owner.get();
    ASSERT_TRUE(owner.valid());
    FileDescriptor moved(std::move(owner));
    EXPECT_FALSE(owner.valid());  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_EQ(moved.get(), first);
    FileDescriptor assigned(openNull());
    const int replaced = assigned.get();
    assigned = std::move(moved);
    EXPECT_FALSE(isOpen(replaced)) << "assignment closes what the target held";
    EXPECT_TRUE(isOpen(first));
  }
  EXPECT_FALSE(isOpen(first)) << "the last owner closed it on destruction";
}

TEST(FileDescriptor, ReleaseGivesUpAndResetAndCloseEndEarly) {
  FileDescriptor owner(openNull());
  const int released = owner.release();
  EXPECT_FALSE(owner.valid());
  EXPECT_TRUE(isOpen(released));
  owner.reset(released);
  EXPECT_EQ(owner.get(), released);
  const int next = openNull();
  // Resetting to a new descriptor closes the one that was held before.
  owner.reset(next);
  EXPECT_FALSE(isOpen(released));
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(isOpen(next));
  EXPECT_FALSE(owner.close()) << "owning nothing, there is nothing to close";

  // open returns -1 on failure, and the wrapper then holds nothing.
  FileDescriptor failedOpen(::open("/nonexistent/file", O_RDONLY));
  EXPECT_FALSE(failedOpen.valid());
  EXPECT_EQ(failedOpen.get(), -1);
}

}  // namespace
}  // namespace platform::files
