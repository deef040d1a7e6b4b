/*
 * Copies a backup archive to its destination through a hidden, uniquely named partial file beside
 * it. The partial file is limited to its owner, flushed to disk and then renamed over the
 * destination, so the destination gets the whole archive or stays as it was. On any failure the
 * partial file is removed and a fileSystem error is returned.
 */
#include "backup/BackupFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "platform/files/FileDescriptor.h"
#include "platform/files/Uuid.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;

platform::Unexpected<BackupError> writeFailure(const fs::path& destination, std::string why) {
  return platform::Unexpected(BackupError{
      BackupErrorKind::fileSystem,
      "Could not write the backup " + destination.string() + ": " + std::move(why) + "."});
}

// Flushed before the rename, so the rename cannot overtake the data.
bool flush(const fs::path& file) {
  platform::files::FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  return descriptor.valid() && ::fsync(descriptor.get()) == 0;
}

}  // namespace

platform::Expected<void, BackupError> BackupFile::write(const fs::path& destination) const {
  // A bare file name has an empty parent, so "." keeps the partial file in the same folder and the
  // rename stays on one file system.
  const fs::path parent =
      destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  const fs::path partial = parent / ("." + destination.filename().string() + "." +
                                     platform::files::uuidString() + ".partial");
  std::error_code error;
  // copy_file hands the copy to the kernel (copy_file_range), so the archive never passes
  // through memory.
  fs::copy_file(path, partial, fs::copy_options::none, error);
  if (!error) fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, error);
  // errno carries the reason from whichever call failed, the open or the fsync.
  if (!error && !flush(partial)) error = std::error_code(errno, std::generic_category());
  if (!error) fs::rename(partial, destination, error);
  if (!error) return {};
  std::error_code ignored;
  fs::remove(partial, ignored);
  return writeFailure(destination, error.message());
}

}  // namespace ombri
