// An archive opened for unpacking: lists its entries as the central directory describes them and
// copies one entry's data into an open file, checking size and CRC-32 as it goes. Internal to
// the ZIP layer; owns one libzip archive handle. Not safe to use from two threads at once.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/zip/ArchiveEntry.h"
#include "platform/zip/ZipError.h"

typedef struct zip zip_t;

namespace platform::zip {

class ArchiveReader {
 public:
  // Opens the archive at `descriptor` (which stays the caller's). libzip's consistency check
  // compares each local header with the central directory, so the two cannot tell different
  // stories about an entry.
  static Expected<ArchiveReader, ZipError> open(int descriptor);

  // Every entry, in directory order, with its raw name.
  Expected<std::vector<ArchiveEntry>, ZipError> entries() const;

  // Writes the entry's data to `output`. Fails with sizeMismatch as soon as the data runs one
  // byte past the declared size (and when it ends short), with checksumMismatch when its CRC-32
  // differs from the declared one.
  Expected<void, ZipError> copyEntry(const ArchiveEntry& entry, int output) const;

 private:
  struct Closer {
    void operator()(zip_t* archive) const;
  };
  explicit ArchiveReader(std::unique_ptr<zip_t, Closer> archive);

  std::unique_ptr<zip_t, Closer> archive_;
};

}  // namespace platform::zip
