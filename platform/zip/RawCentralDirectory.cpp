/*
 * Reads the entry count and each entry's name straight from a ZIP archive's records.
 * locateDirectory reads the file's last bytes, finds the end record and, when a ZIP64 locator
 * stands just before it, uses the 64-bit record instead. readRawCentralDirectory refuses an
 * excessive count and a directory that does not fit before reading the directory, and entryNames
 * walks its variable-length records.
 */
#include "platform/zip/RawCentralDirectory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace platform::zip {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint64_t kEndBytes = 22;
constexpr std::uint64_t kEnd64Bytes = 56;
constexpr std::uint64_t kEnd64LocatorBytes = 20;
constexpr std::uint64_t kEntryBytes = 46;
constexpr std::uint64_t kMaxCommentBytes = 65535;
// Far above any honest directory of the allowed entry count; keeps a forged size from
// making us allocate gigabytes.
constexpr std::uint64_t kMaxDirectoryBytes = 64ull << 20;

struct DirectoryLocation {
  std::uint64_t count = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

Unexpected<ZipError> unreadable(const std::string& why) {
  return Unexpected(ZipError{ZipErrorKind::unreadableArchive,
                             "The file is not a readable ZIP archive: " + why + "."});
}

// Reads `width` bytes at `at` as a little-endian number: bytes 01 02 with width 2 give 0x0201,
// 513. The caller keeps at + width inside `bytes`.
std::uint64_t little(const std::string& bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// pread may return fewer bytes than asked, so it loops; EINTR retries, and zero, the end of the
// file, fails.
Expected<std::string, ZipError> readAt(int descriptor, std::uint64_t offset, std::uint64_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t read = ::pread(descriptor, bytes.data() + got, bytes.size() - got,
                           static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return unreadable(std::string("reading it failed: ") + std::strerror(errno));
    if (read == 0) return unreadable("it ends early");
    got += static_cast<std::size_t>(read);
  }
  return bytes;
}

// The offset, within `tail`, of the last end record whose comment fits the file exactly.
std::optional<std::size_t> findEndRecord(const std::string& tail) {
  // Walks backwards from the last offset where a 22-byte record fits, so the match nearest the end
  // wins; a signature counts only if its comment length then reaches exactly the end.
  for (std::size_t at = tail.size() - kEndBytes + 1; at-- > 0;) {
    if (little(tail, at, 4) != kEndSignature) continue;
    if (at + kEndBytes + little(tail, at + 20, 2) == tail.size()) return at;
  }
  return std::nullopt;
}

Expected<DirectoryLocation, ZipError> readEnd64(int descriptor, const std::string& tail,
                                                std::size_t end, std::uint64_t fileSize) {
  // The locator stands right before the end record; its bytes 8 to 15 give the 64-bit record's
  // offset, checked against `fileSize` before it is read.
  std::size_t locator = end - kEnd64LocatorBytes;
  std::uint64_t at = little(tail, locator + 8, 8);
  if (at > fileSize || fileSize - at < kEnd64Bytes) return unreadable("its ZIP64 record is lost");
  auto record = readAt(descriptor, at, kEnd64Bytes);
  if (!record) return Unexpected(record.error());
  if (little(*record, 0, 4) != kEnd64Signature) return unreadable("its ZIP64 record is lost");
  // Total entries, directory size and directory offset are at bytes 32, 40 and 48 of the 64-bit
  // record.
  return DirectoryLocation{little(*record, 32, 8), little(*record, 40, 8), little(*record, 48, 8)};
}

Expected<DirectoryLocation, ZipError> locateDirectory(int descriptor, std::uint64_t fileSize) {
  if (fileSize < kEndBytes) return unreadable("it is too short");
  // Room for the end record, the longest comment and a locator in front of it; a shorter file is
  // read whole.
  std::uint64_t tailSize = std::min(fileSize, kEndBytes + kMaxCommentBytes + kEnd64LocatorBytes);
  auto tail = readAt(descriptor, fileSize - tailSize, tailSize);
  if (!tail) return Unexpected(tail.error());
  auto end = findEndRecord(*tail);
  if (!end) return unreadable("it has no end of central directory record");
  if (*end >= kEnd64LocatorBytes &&
      little(*tail, *end - kEnd64LocatorBytes, 4) == kEnd64LocatorSignature)
    return readEnd64(descriptor, *tail, *end, fileSize);
  // The classic record holds the total count at byte 10 (2 bytes), the size at 12 and the offset
  // at 16 (4 bytes each).
  return DirectoryLocation{little(*tail, *end + 10, 2), little(*tail, *end + 12, 4),
                           little(*tail, *end + 16, 4)};
}

Expected<std::vector<std::string>, ZipError> entryNames(const std::string& directory,
                                                        std::uint64_t count) {
  std::vector<std::string> names;
  names.reserve(count);
  std::size_t at = 0;
  for (std::uint64_t entry = 0; entry < count; ++entry) {
    // `at` never passes directory.size(), since each record must fit before `at` moves past it, so
    // the subtraction cannot wrap.
    if (directory.size() - at < kEntryBytes || little(directory, at, 4) != kEntrySignature)
      return unreadable("its central directory is damaged");
    // Name, extra and comment lengths are at bytes 28, 30 and 32 of each 46-byte fixed header; the
    // name's bytes are kept as they are, NULs included.
    std::size_t nameLength = little(directory, at + 28, 2);
    std::size_t recordLength =
        kEntryBytes + nameLength + little(directory, at + 30, 2) + little(directory, at + 32, 2);
    if (directory.size() - at < recordLength) return unreadable("its central directory is damaged");
    names.push_back(directory.substr(at + kEntryBytes, nameLength));
    at += recordLength;
  }
  return names;
}

}  // namespace

Expected<RawCentralDirectory, ZipError> readRawCentralDirectory(int descriptor,
                                                                std::uint64_t fileSize,
                                                                std::uint64_t maxEntries) {
  auto location = locateDirectory(descriptor, fileSize);
  if (!location) return Unexpected(location.error());
  if (location->count > maxEntries)
    return Unexpected(ZipError{ZipErrorKind::tooManyEntries,
                               "The archive declares " + std::to_string(location->count) +
                                   " entries, more than the limit of " +
                                   std::to_string(maxEntries) + "."});
  // Ordered so no sum can overflow; the last test needs 46 bytes per declared entry, so a 460-byte
  // directory allows at most 10 entries.
  if (location->offset > fileSize || location->size > fileSize - location->offset ||
      location->size > kMaxDirectoryBytes || location->size / kEntryBytes < location->count)
    return unreadable("its central directory does not fit in the file");
  auto directory = readAt(descriptor, location->offset, location->size);
  if (!directory) return Unexpected(directory.error());
  auto names = entryNames(*directory, location->count);
  if (!names) return Unexpected(names.error());
  return RawCentralDirectory{location->count, std::move(*names)};
}

}  // namespace platform::zip
