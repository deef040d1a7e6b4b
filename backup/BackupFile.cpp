#include "backup/BackupFile.h"

#include "platform/files/FileOperations.h"
#include "platform/zip/UnzipLimits.h"

namespace ombri {

platform::Expected<BackupFile, BackupError> BackupFile::read(const std::filesystem::path& path) {
  // No archive the unpacker would accept is larger than everything it may unpack.
  auto bytes = platform::files::readBytes(path, platform::zip::UnzipLimits{}.maxTotalBytes);
  if (!bytes)
    return platform::Unexpected(BackupError{BackupErrorKind::noBackup, bytes.error().description});
  if (bytes->empty())
    return platform::Unexpected(
        BackupError{BackupErrorKind::notAnArchive, "The file " + path.string() + " is empty."});
  return BackupFile{path.filename().string(), std::move(*bytes)};
}

platform::Expected<void, BackupError> BackupFile::write(const std::filesystem::path& path) const {
  if (auto written = platform::files::writeAtomically(path, data); !written)
    return platform::Unexpected(
        BackupError{BackupErrorKind::fileSystem, written.error().description});
  return {};
}

}  // namespace ombri
