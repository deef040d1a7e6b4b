#include "platform/files/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/files/FileDescriptor.h"

namespace platform::files {
namespace {

constexpr mode_t kGroupAndOthers = 077;

Unexpected<FileError> failure(std::error_code code, const std::filesystem::path& path) {
  return Unexpected(
      FileError{code, "Could not make " + path.string() + " private: " + code.message()});
}

Unexpected<FileError> systemFailure(const std::filesystem::path& path) {
  return failure(std::error_code(errno, std::system_category()), path);
}

}  // namespace

void restrictNewFilesToOwner() { ::umask(kGroupAndOthers); }

Expected<bool, FileError> makePrivate(const std::filesystem::path& path) {
  // An O_PATH descriptor neither reads nor writes the file, and closing it does not drop the
  // POSIX locks this process holds on it (closing any other descriptor would, under SQLite's
  // feet). O_NOFOLLOW refuses a link, so a planted link cannot lend our chmod to another file.
  FileDescriptor file(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return systemFailure(path);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return systemFailure(path);
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
    return failure(std::make_error_code(std::errc::operation_not_permitted), path);
  if ((status.st_mode & kGroupAndOthers) == 0) return false;
  // fchmod refuses O_PATH descriptors; the descriptor's /proc entry names this very file.
  std::string opened = "/proc/self/fd/" + std::to_string(file.get());
  if (::chmod(opened.c_str(), status.st_mode & 07700) != 0) return systemFailure(path);
  return true;
}

}  // namespace platform::files
