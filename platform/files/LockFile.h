// An exclusive lock on a file, held as long as the object lives and dropped by the system when
// the process ends, however it ends. Lets one process of a kind own a folder, such as one app
// per device root.
//
//   auto lock = LockFile::acquire(*applicationDirectory() / "lock");
//   if (!lock && LockFile::isHeldElsewhere(lock.error())) return anotherInstanceRuns();
#pragma once

#include <filesystem>

#include "platform/base/Expected.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"

namespace platform::files {

class LockFile {
 public:
  // Opens the file (creating it, 0600, when missing; never through a link, never inherited by
  // child programs) and locks it without waiting. Fails when another holder has it (see
  // isHeldElsewhere) or when the file cannot be opened or locked.
  static Expected<LockFile, FileError> acquire(const std::filesystem::path& path);
  // True for the failure of acquire() that means someone else holds the lock.
  static bool isHeldElsewhere(const FileError& error);

  // Releases the lock. The file stays: removing it would let a newcomer lock a new file while
  // someone still waits on the old one.
  ~LockFile() = default;
  LockFile(LockFile&&) = default;
  LockFile& operator=(LockFile&&) = default;

 private:
  explicit LockFile(FileDescriptor file) : file_(std::move(file)) {}

  FileDescriptor file_;
};

}  // namespace platform::files
