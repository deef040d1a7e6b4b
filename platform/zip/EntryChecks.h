// The rules an archive's entries must pass before the unpacker writes anything: safe names, only
// files and folders, one entry per path, no encryption, stored or deflate, sizes within the
// limits. Internal to the ZIP layer; the writer holds its own names to the same name rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/zip/ArchiveEntry.h"
#include "platform/zip/UnzipLimits.h"
#include "platform/zip/ZipError.h"

namespace platform::zip {

// Why `name` (an entry name, a folder's with its trailing "/") cannot be unpacked inside a
// folder, as the end of a sentence ("holds a backslash"); nothing when it can.
std::optional<std::string> nameProblem(std::string_view name);

// Refuses the first unsafe name (see nameProblem), two names for one path ("a" and "a/" are
// one), and a name inside a path that another entry makes a file.
Expected<void, ZipError> checkNames(const std::vector<std::string>& names);

// The entries sorted by name (so each folder comes before what it holds), or the first rule of
// count, kind, method and size one of them breaks; their names must have passed checkNames.
// `archiveBytes` is the archive file's size, which no entry's data can exceed.
Expected<std::vector<ArchiveEntry>, ZipError> checkedEntries(std::vector<ArchiveEntry> entries,
                                                             const UnzipLimits& limits,
                                                             std::uint64_t archiveBytes);

}  // namespace platform::zip
