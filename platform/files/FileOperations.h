// The small file calls the stores make, each giving an error value instead of throwing.
// Bytes travel as std::string, as everywhere in the platform layer.
//
//   if (auto written = platform::files::writeAtomically(path, jpeg); !written)
//     platform::log::write(written.error().description);
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/files/FileError.h"

namespace platform::files {

// True when something (file, folder, link) exists at the path; false also when it cannot be told.
bool fileExists(const std::filesystem::path& path);
// Creates one directory level, mode 0700; fails when the parent is missing or something exists
// there.
Expected<void, FileError> createDirectory(const std::filesystem::path& path);
// Creates the directory and every missing parent, each new one 0700 (folders already there keep
// their mode); succeeds when the directory exists already.
Expected<void, FileError> createDirectories(const std::filesystem::path& path);
// The names (not paths) of the entries of a directory, sorted.
Expected<std::vector<std::string>, FileError> listDirectory(const std::filesystem::path& path);
// Writes the bytes to a temporary file beside the destination, flushes it to disk and renames
// it over the destination, so readers see the old or the new file, never a part. The new file
// is the owner's alone (0600).
Expected<void, FileError> writeAtomically(const std::filesystem::path& path,
                                          std::string_view bytes);
// The same, with the temporary file in `temporaryFolder`, so that whoever lists the
// destination's folder never sees a file being written. The folder must exist and lie on the
// destination's file system (a sibling folder does), or the write fails.
Expected<void, FileError> writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                          const std::filesystem::path& temporaryFolder);
// Moves a file or folder; fails when something already exists at the destination.
Expected<void, FileError> moveItem(const std::filesystem::path& from,
                                   const std::filesystem::path& to);
// Removes a file or an empty folder; fails when nothing is there.
Expected<void, FileError> removeItem(const std::filesystem::path& path);
// Reads a whole regular file; fails when it is larger than maxBytes.
Expected<std::string, FileError> readBytes(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace platform::files
