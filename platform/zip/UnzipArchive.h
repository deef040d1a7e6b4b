// Unpacks a ZIP archive that came from anywhere (a backup the user picked) into a new folder.
// The whole central directory is judged first, and an archive with an unsafe name, a link or
// device, two entries for one path, encryption, an unknown method or sizes over the limits is
// refused before anything is written. Then folders (0700) and files (0600) are created through
// descriptors of their parent folders, never following a link; each file stops at its declared
// size and must match its CRC-32. A refused or failed unpack removes the folder it made.
//
//   auto folder = platform::files::temporaryDirectory() / platform::files::uuidString();
//   if (auto unpacked = platform::zip::unzipArchive(picked, folder); !unpacked)
//     platform::log::write(unpacked.error().description);
#pragma once

#include <filesystem>

#include "platform/base/Expected.h"
#include "platform/zip/UnzipLimits.h"
#include "platform/zip/ZipError.h"

namespace platform::zip {

// Unpacks `archivePath` into `destinationFolder`, which it creates (its parent must exist) and
// which must not exist yet: anything there, a link included, gives destinationExists.
Expected<void, ZipError> unzipArchive(const std::filesystem::path& archivePath,
                                      const std::filesystem::path& destinationFolder,
                                      const UnzipLimits& limits = {});

}  // namespace platform::zip
