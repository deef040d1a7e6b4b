/*
 * Wraps a libzip archive opened from a file descriptor so that its entries can be unpacked. open()
 * gives libzip a duplicate of the descriptor with the consistency check turned on. entries() turns
 * each directory record into an ArchiveEntry, and fails the whole listing when any statistic it
 * needs is missing. copyEntry() streams one entry's data to an output descriptor in 64 KiB chunks,
 * counting the bytes and computing its own CRC-32, so size and checksum disagreements become
 * distinct errors.
 */
#include "platform/zip/ArchiveReader.h"

#include <libdeflate.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::zip {
namespace {

// These are the fields entries() copies into each ArchiveEntry; a record that lacks any of them
// fails the listing.
constexpr zip_uint64_t kNeededStatistics = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE |
                                           ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                                           ZIP_STAT_ENCRYPTION_METHOD;
constexpr std::size_t kChunkBytes = 64 * 1024;

Unexpected<ZipError> unreadable(std::string_view why) {
  return Unexpected(ZipError{ZipErrorKind::unreadableArchive,
                             "The file is not a readable ZIP archive: " + std::string(why) + "."});
}

Unexpected<ZipError> entryFailure(ZipErrorKind kind, const ArchiveEntry& entry,
                                  std::string_view why) {
  return Unexpected(ZipError{
      kind, "The archive's entry " + quotedName(entry.name) + " " + std::string(why) + "."});
}

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// write() may write only part of what it is given, so the loop goes on with the rest. An
// interrupted call is retried, and any other failure, or a write of zero bytes, returns false.
bool writeAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// libzip reports a failed checksum as ZIP_ER_CRC on the file. That case becomes checksumMismatch,
// the same kind copyEntry() uses for its own check, and everything else becomes unreadableArchive.
Unexpected<ZipError> readFailure(zip_file_t* file, const ArchiveEntry& entry) {
  zip_error_t* error = zip_file_get_error(file);
  if (zip_error_code_zip(error) == ZIP_ER_CRC)
    return entryFailure(ZipErrorKind::checksumMismatch, entry, "fails its CRC-32 check");
  return entryFailure(ZipErrorKind::unreadableArchive, entry,
                      std::string("cannot be read: ") + zip_error_strerror(error));
}

}  // namespace

void ArchiveReader::Closer::operator()(zip_t* archive) const { zip_discard(archive); }

ArchiveReader::ArchiveReader(std::unique_ptr<zip_t, Closer> archive)
    : archive_(std::move(archive)) {}

Expected<ArchiveReader, ZipError> ArchiveReader::open(int descriptor) {
  // zip_fdopen closes the descriptor it is given once it succeeds, so it gets a copy.
  int handed = ::dup(descriptor);
  if (handed < 0) return unreadable(std::string("it cannot be opened: ") + std::strerror(errno));
  int code = ZIP_ER_OK;
  zip_t* archive = zip_fdopen(handed, ZIP_CHECKCONS, &code);
  if (archive == nullptr) {
    ::close(handed);
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return unreadable(why);
  }
  return ArchiveReader(std::unique_ptr<zip_t, Closer>(archive));
}

Expected<std::vector<ArchiveEntry>, ZipError> ArchiveReader::entries() const {
  zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  std::vector<ArchiveEntry> entries;
  entries.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Names are fetched raw (ZIP_FL_ENC_RAW), so their bytes stay as stored and are not converted
    // to UTF-8.
    if (zip_stat_index(archive_.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 ||
        (stat.valid & kNeededStatistics) != kNeededStatistics ||
        zip_file_get_external_attributes(archive_.get(), index, 0, &system, &attributes) != 0)
      return unreadable(zip_strerror(archive_.get()));
    ArchiveEntry entry{index,
                       stat.name,
                       stat.size,
                       stat.comp_size,
                       stat.crc,
                       stat.comp_method,
                       stat.encryption_method != ZIP_EM_NONE,
                       std::nullopt};
    // A Unix system keeps st_mode in the high 16 bits: attributes 0x81A40000 give 0x81A4, octal
    // 0100644, a regular file with mode rw-r--r--. Entries from other systems get no mode.
    if (system == ZIP_OPSYS_UNIX) entry.unixMode = static_cast<mode_t>(attributes >> 16);
    entries.push_back(std::move(entry));
  }
  return entries;
}

Expected<void, ZipError> ArchiveReader::copyEntry(const ArchiveEntry& entry, int output) const {
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), entry.index, 0));
  if (!file)
    return entryFailure(ZipErrorKind::unreadableArchive, entry,
                        std::string("cannot be opened: ") + zip_strerror(archive_.get()));
  auto buffer = std::make_unique_for_overwrite<char[]>(kChunkBytes);
  std::uint64_t copied = 0;
  std::uint32_t crc = 0;
  for (;;) {
    // Never asks for more than one byte past the declared size: a lie is caught right there.
    std::uint64_t wanted = std::min<std::uint64_t>(kChunkBytes, entry.size + 1 - copied);
    zip_int64_t read = zip_fread(file.get(), buffer.get(), wanted);
    if (read < 0) return readFailure(file.get(), entry);
    if (read == 0) break;
    copied += static_cast<std::uint64_t>(read);
    if (copied > entry.size)
      return entryFailure(ZipErrorKind::sizeMismatch, entry,
                          "holds more than its declared " + std::to_string(entry.size) + " bytes");
    // The CRC is built chunk by chunk starting from 0, which gives the same value as one pass over
    // all the data.
    crc = libdeflate_crc32(crc, buffer.get(), static_cast<std::size_t>(read));
    if (!writeAll(output, buffer.get(), static_cast<std::size_t>(read)))
      return entryFailure(ZipErrorKind::fileSystem, entry,
                          std::string("could not be written: ") + std::strerror(errno));
  }
  // A read of 0 ends the loop, so short data is caught only here, after everything that was read
  // has already been written out.
  if (copied != entry.size)
    return entryFailure(ZipErrorKind::sizeMismatch, entry,
                        "ends after " + std::to_string(copied) + " of its declared " +
                            std::to_string(entry.size) + " bytes");
  // The checksum is compared only after the size matched, so a short entry reports sizeMismatch
  // rather than a CRC failure.
  if (crc != entry.crc)
    return entryFailure(ZipErrorKind::checksumMismatch, entry, "fails its CRC-32 check");
  return {};
}

}  // namespace platform::zip
