// Writes a folder as one ZIP archive of stored (uncompressed) entries: a backup's working folder,
// say. Entry names are relative, "/"-separated, sorted, with a trailing "/" for each folder; the
// folder itself is not an entry. Regular files and folders only: a link or other special file
// inside is left out with a log line and never followed. The archive is built under a private
// temporary name beside its destination and renamed into place, mode 0600, so no half-written
// archive ever carries the final name; an archive already there is replaced.
//
//   if (auto zipped = platform::zip::zipFolder(workingFolder, temporary / name); !zipped)
//     return Unexpected(zipped.error());
#pragma once

#include <filesystem>

#include "platform/base/Expected.h"
#include "platform/zip/ZipError.h"

namespace platform::zip {

Expected<void, ZipError> zipFolder(const std::filesystem::path& folder,
                                   const std::filesystem::path& archivePath);

}  // namespace platform::zip
