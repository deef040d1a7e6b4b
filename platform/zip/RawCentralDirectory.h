// The entry count and the raw entry names of a ZIP archive, read straight from its end records
// and central directory. The unpacker reads these itself, besides libzip, because libzip
// neither shows a name's embedded NUL bytes nor lets a forged entry count be refused before
// it allocates for it. Internal to the ZIP layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/zip/ZipError.h"

namespace platform::zip {

struct RawCentralDirectory {
  std::uint64_t declaredCount = 0;  // as the end record (or its 64-bit form) states it
  std::vector<std::string> names;   // every entry's name bytes, in directory order
};

// Reads the archive open at `descriptor` (`fileSize` bytes). Fails with tooManyEntries when
// the end record declares more than `maxEntries`, before anything else is read, and with
// unreadableArchive when the records are missing or do not fit in the file.
Expected<RawCentralDirectory, ZipError> readRawCentralDirectory(int descriptor,
                                                                std::uint64_t fileSize,
                                                                std::uint64_t maxEntries);

}  // namespace platform::zip
