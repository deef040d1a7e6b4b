/*
 * Opens or creates the lock file and takes an exclusive, non-blocking flock on it, then hands the
 * descriptor to a LockFile whose lifetime holds the lock. A lock held by someone else yields one
 * fixed error code, which isHeldElsewhere compares against.
 */
#include "platform/files/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/files/PrivateFiles.h"

namespace platform::files {
namespace {

const std::error_code kHeldElsewhere =
    std::make_error_code(std::errc::resource_unavailable_try_again);

Unexpected<FileError> failure(std::error_code code, const std::filesystem::path& path) {
  return Unexpected(FileError{code, "Could not lock " + path.string() + ": " + code.message()});
}

}  // namespace

Expected<LockFile, FileError> LockFile::acquire(const std::filesystem::path& path) {
  FileDescriptor file(
      ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
  if (!file.valid()) return failure(std::error_code(errno, std::system_category()), path);
  struct stat status {};
  // A FIFO, device or other non-regular file is refused with invalid_argument.
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return failure(std::make_error_code(std::errc::invalid_argument), path);
  // flock locks belong to this open file, so a second open, even in this process, is refused.
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    // A signal that interrupts flock just retries it.
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK)
      return Unexpected(FileError{kHeldElsewhere, path.string() + " is locked by another process"});
    return failure(std::error_code(errno, std::system_category()), path);
  }
  // The descriptor moves into the object; closing it drops the lock.
  return LockFile(std::move(file));
}

bool LockFile::isHeldElsewhere(const FileError& error) { return error.code == kHeldElsewhere; }

}  // namespace platform::files
