/*
 * Reads one picture by plain name from a fixed folder. The name is checked, the folder is opened
 * as a directory, and the file is opened relative to it without following links. It must then be a
 * regular file within the size cap, and is read whole. Each failure maps to one PictureError.
 */
#include "platform/ui/host/PictureDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FileDescriptor.h"

namespace platform::ui::host {
namespace {

using files::FileDescriptor;

// Retries reads interrupted by a signal and continues after short reads. An early end of file
// truncates the result, e.g. size 100 with 60 bytes left gives 60 bytes.
Expected<std::string, PictureError> readAll(int descriptor, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t filled = 0;
  while (filled < size) {
    ssize_t got = ::read(descriptor, bytes.data() + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Unexpected(PictureError::unreadable);
    if (got == 0) break;  // the file shrank meanwhile: serve what is there
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

bool PictureDirectory::isAcceptableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The view's explicit length of 3 keeps the NUL in the set, which a plain literal would end at;
  // otherwise "a\0b" would pass here.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

Expected<std::string, PictureError> PictureDirectory::read(std::string_view name) const {
  if (!isAcceptableName(name)) return Unexpected(PictureError::refusedName);
  // The folder is opened on each call, and a failure reports notFound rather than unreadable.
  FileDescriptor folder(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return Unexpected(PictureError::notFound);
  std::string fileName(name);
  FileDescriptor file(
      ::openat(folder.get(), fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return Unexpected(PictureError::notFound);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Unexpected(PictureError::notFound);
  }
  // The size is checked before the buffer is allocated, so an oversized file never reserves
  // memory.
  if (static_cast<std::size_t>(status.st_size) > kMaximumPictureBytes) {
    return Unexpected(PictureError::tooLarge);
  }
  return readAll(file.get(), static_cast<std::size_t>(status.st_size));
}

}  // namespace platform::ui::host
