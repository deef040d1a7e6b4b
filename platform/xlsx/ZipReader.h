// The ZIP container of a package, read from bytes in memory: finds parts by their OPC name
// (case-insensitive, either slash) and inflates them, whole or in chunks, under a size cap.
// Internal to the reader; owns one libzip archive handle. Not safe to use from two threads at
// once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/xlsx/PartBuffer.h"
#include "platform/xlsx/XlsxError.h"

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

namespace platform::xlsx {

class ZipReader {
 public:
  class Stream;

  // Opens the archive in `bytes`, which must outlive the reader and never move.
  static Expected<ZipReader, XlsxError> open(std::string_view bytes);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  bool contains(std::string_view partName) const;
  // The names of all entries, as the archive spells them.
  std::vector<std::string> partNames() const;

  // Starts inflating the part. Fails at once when its header claims more than `maxBytes`;
  // reading fails when the data turns out longer or shorter than the header claims.
  Expected<Stream, XlsxError> openPart(std::string_view partName, std::uint64_t maxBytes) const;

  // The inflated size the part's header declares; fails like openPart when it is over `maxBytes`.
  Expected<std::uint64_t, XlsxError> declaredSize(std::string_view partName,
                                                  std::uint64_t maxBytes) const;

  // Inflates the whole part into memory. Fails when its header claims more than `maxBytes`, and
  // when the data is corrupt, fails its checksum, or is longer or shorter than declared.
  Expected<PartBuffer, XlsxError> readPart(std::string_view partName, std::uint64_t maxBytes) const;

 private:
  struct Closer {
    void operator()(zip_t* archive) const;
  };
  static constexpr std::uint64_t kDuplicate = UINT64_MAX;

  ZipReader(std::unique_ptr<zip_t, Closer> archive,
            std::unordered_map<std::string, std::uint64_t> index, std::size_t archiveBytes);

  Expected<std::uint64_t, XlsxError> entryOf(std::string_view partName) const;
  Expected<void, XlsxError> readRaw(std::string_view partName, std::uint64_t entry, char* into,
                                    std::uint64_t size) const;
  Expected<PartBuffer, XlsxError> readThroughStream(std::string_view partName,
                                                    std::uint64_t maxBytes) const;

  std::unique_ptr<zip_t, Closer> archive_;
  std::size_t archiveBytes_ = 0;
  std::unordered_map<std::string, std::uint64_t> index_;  // part key -> entry, or kDuplicate
};

// One part being inflated; owns one libzip file handle.
class ZipReader::Stream {
 public:
  // Inflates up to `size` bytes into `into`; 0 at the end of the part. Fails on corrupt data,
  // a checksum mismatch or more bytes than the cap.
  Expected<std::size_t, XlsxError> read(char* into, std::size_t size);

 private:
  friend class ZipReader;
  struct Closer {
    void operator()(zip_file_t* file) const;
  };
  Stream(std::unique_ptr<zip_file_t, Closer> file, std::string partName, std::uint64_t maxBytes);

  std::unique_ptr<zip_file_t, Closer> file_;
  std::string partName_;
  std::uint64_t maxBytes_;
  std::uint64_t readBytes_ = 0;
};

// The key a part is found by: ASCII lower case, "\" as "/", no leading "/".
std::string partKey(std::string_view partName);

}  // namespace platform::xlsx
