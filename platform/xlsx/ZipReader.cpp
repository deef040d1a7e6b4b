/*
 * Reads the parts of a ZIP package held in memory through libzip, using libdeflate to inflate and
 * checksum them where it can. open() indexes each entry under its partKey(), and marks a key that
 * two entries share so that later lookups refuse it. Every read first goes through entryOf() for
 * the entry number and statWithin() for the size cap. readPart() then reads the raw bytes and
 * inflates them in one call, or hands entries libdeflate cannot take to readThroughStream(), which
 * drains a Stream. A Stream counts its bytes against the declared size, so data that is too long
 * and data that is too short both fail.
 */
#include "platform/xlsx/ZipReader.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>

namespace platform::xlsx {
namespace {

// zip_error_strerror's text belongs to `error`, so it is copied into the description before
// zip_error_fini releases it.
XlsxError notAPackage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string description = std::string("The workbook is not a readable ZIP package: ") +
                            zip_error_strerror(&error) + ".";
  zip_error_fini(&error);
  return {XlsxErrorKind::notAPackage, std::move(description)};
}

XlsxError unreadable(std::string_view partName, std::string_view why) {
  return {XlsxErrorKind::unreadablePart,
          "Part " + std::string(partName) + " could not be read: " + std::string(why) + "."};
}

// Names are fetched raw (ZIP_FL_ENC_RAW), with no conversion to UTF-8, and nameless entries are
// skipped. When a second name maps to a key already present, such as "XL\sheet1.xml" after
// "xl/Sheet1.xml", the key's value becomes UINT64_MAX, which equals kDuplicate. A third copy
// leaves it there.
std::unordered_map<std::string, std::uint64_t> indexEntries(zip_t* archive) {
  std::unordered_map<std::string, std::uint64_t> index;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t entry = 0; entry < count; ++entry) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(entry), ZIP_FL_ENC_RAW);
    if (name == nullptr) continue;
    auto [position, added] = index.emplace(partKey(name), static_cast<std::uint64_t>(entry));
    if (!added) position->second = UINT64_MAX;
  }
  return index;
}

// The entry's statistics, refused when its header claims more than `maxBytes`.
Expected<zip_stat_t, XlsxError> statWithin(zip_t* archive, std::uint64_t entry,
                                           std::string_view partName, std::uint64_t maxBytes) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // An entry whose header gives no uncompressed size is treated as unreadable, since the cap and
  // every later size check depend on it.
  if (zip_stat_index(archive, entry, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return Unexpected(unreadable(partName, zip_strerror(archive)));
  // The cap is printed in MiB by shifting right by 20: a cap of 209715200 bytes prints as 200.
  if (stat.size > maxBytes)
    return Unexpected(unreadable(partName, "its header claims " + std::to_string(stat.size) +
                                               " bytes, more than the cap of " +
                                               std::to_string(maxBytes >> 20) + " MiB"));
  return stat;
}

// Deleter so the decompressor is freed on every return path of inflateInto().
struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

// Inflates raw deflate data into `part`, which must come out exactly full.
Expected<void, XlsxError> inflateInto(const char* data, std::size_t size, PartBuffer& part,
                                      std::string_view partName) {
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return Unexpected(unreadable(partName, "out of memory for inflating"));
  // With no pointer for the actual size, libdeflate requires the output to fill `part` exactly.
  // SHORT_OUTPUT then means fewer bytes than declared, and INSUFFICIENT_SPACE means more.
  switch (libdeflate_deflate_decompress(decompressor.get(), data, size, part.data(), part.size(),
                                        nullptr)) {
    case LIBDEFLATE_SUCCESS:
      return {};
    case LIBDEFLATE_SHORT_OUTPUT:
      return Unexpected(unreadable(partName, "it inflates to fewer than the " +
                                                 std::to_string(part.size()) +
                                                 " bytes its header declares"));
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      return Unexpected(unreadable(partName, "it inflates to more than the " +
                                                 std::to_string(part.size()) +
                                                 " bytes its header declares"));
    default:
      return Unexpected(unreadable(partName, "its compressed data is corrupt"));
  }
}

}  // namespace

// Only ASCII A–Z is lowered, and bytes above 0x7F pass unchanged: "/XL\Workbook.xml" becomes
// "xl/workbook.xml".
std::string partKey(std::string_view partName) {
  std::string key;
  key.reserve(partName.size());
  for (char c : partName) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    key += c;
  }
  // Every leading slash is removed, so "//a" gives "a", and a name made only of slashes gives an
  // empty key.
  std::size_t leading = key.find_first_not_of('/');
  key.erase(0, leading == std::string::npos ? key.size() : leading);
  return key;
}

// zip_discard closes the archive without writing anything back to it.
void ZipReader::Closer::operator()(zip_t* archive) const { zip_discard(archive); }
void ZipReader::Stream::Closer::operator()(zip_file_t* file) const { zip_fclose(file); }

ZipReader::ZipReader(std::unique_ptr<zip_t, Closer> archive,
                     std::unordered_map<std::string, std::uint64_t> index, std::size_t archiveBytes)
    : archive_(std::move(archive)), archiveBytes_(archiveBytes), index_(std::move(index)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

Expected<ZipReader, XlsxError> ZipReader::open(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The flag 0 leaves the bytes owned by the caller, which is why they must stay alive and in
  // place as long as the reader does.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return Unexpected(notAPackage(ZIP_ER_MEMORY));
  }
  // The consistency check compares every local header with the central directory, which
  // rejects archives whose two directories disagree about what an entry holds.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  // The source has not been taken over by an archive here, so it is freed along with the error.
  if (archive == nullptr) {
    int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    zip_source_free(source);
    return Unexpected(notAPackage(code));
  }
  std::unique_ptr<zip_t, Closer> owned(archive);
  // A ZIP archive that opens but has no entries is still refused, because a package needs parts.
  if (zip_get_num_entries(archive, 0) <= 0)
    return Unexpected(XlsxError{XlsxErrorKind::notAPackage,
                                "The workbook is an empty ZIP archive, not a package."});
  auto index = indexEntries(archive);
  // The archive's size is kept so that readPart() can test compressed-size claims against it.
  return ZipReader(std::move(owned), std::move(index), bytes.size());
}

bool ZipReader::contains(std::string_view partName) const {
  return index_.contains(partKey(partName));
}

std::vector<std::string> ZipReader::partNames() const {
  std::vector<std::string> names;
  zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t entry = 0; entry < count; ++entry)
    if (const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(entry), 0))
      names.emplace_back(name);
  return names;
}

// Lookups go through partKey(), so "/XL/Workbook.xml" finds the entry indexed as
// "xl/workbook.xml". A missing key gives missingPart, and a duplicated one gives unreadablePart.
Expected<std::uint64_t, XlsxError> ZipReader::entryOf(std::string_view partName) const {
  auto found = index_.find(partKey(partName));
  if (found == index_.end())
    return Unexpected(XlsxError{XlsxErrorKind::missingPart,
                                "The package has no part " + std::string(partName) + "."});
  if (found->second == kDuplicate)
    return Unexpected(unreadable(partName, "the package holds more than one entry of that name"));
  return found->second;
}

Expected<ZipReader::Stream, XlsxError> ZipReader::openPart(std::string_view partName,
                                                           std::uint64_t maxBytes) const {
  auto entry = entryOf(partName);
  if (!entry) return Unexpected(entry.error());
  auto stat = statWithin(archive_.get(), *entry, partName, maxBytes);
  if (!stat) return Unexpected(stat.error());
  zip_file_t* file = zip_fopen_index(archive_.get(), *entry, 0);
  if (file == nullptr) return Unexpected(unreadable(partName, zip_strerror(archive_.get())));
  // statWithin() has already refused sizes over maxBytes, so the minimum here is the declared
  // size, and the Stream holds the data to exactly that.
  return Stream(std::unique_ptr<zip_file_t, Stream::Closer>(file), std::string(partName),
                std::min(maxBytes, std::uint64_t{stat->size}));
}

Expected<std::uint64_t, XlsxError> ZipReader::declaredSize(std::string_view partName,
                                                           std::uint64_t maxBytes) const {
  auto entry = entryOf(partName);
  if (!entry) return Unexpected(entry.error());
  auto stat = statWithin(archive_.get(), *entry, partName, maxBytes);
  if (!stat) return Unexpected(stat.error());
  return std::uint64_t{stat->size};
}

Expected<PartBuffer, XlsxError> ZipReader::readPart(std::string_view partName,
                                                    std::uint64_t maxBytes) const {
  auto entry = entryOf(partName);
  if (!entry) return Unexpected(entry.error());
  auto stat = statWithin(archive_.get(), *entry, partName, maxBytes);
  if (!stat) return Unexpected(stat.error());
  // The direct libdeflate path needs libzip to report the compressed size, CRC, method and
  // encryption, and needs the entry to be unencrypted. Otherwise, and for any method other than
  // deflate or store, libzip's stream reads the entry.
  constexpr zip_uint64_t kNeeded =
      ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  bool plain = (stat->valid & kNeeded) == kNeeded && stat->encryption_method == ZIP_EM_NONE;
  if (!plain || (stat->comp_method != ZIP_CM_DEFLATE && stat->comp_method != ZIP_CM_STORE))
    return readThroughStream(partName, maxBytes);
  // The raw data lies inside the archive's bytes, so a larger claim is a lie.
  if (stat->comp_size > archiveBytes_)
    return Unexpected(unreadable(partName, "its header claims more data than the archive holds"));
  // The buffer has the declared size. The stored-size check and inflateInto() both require the
  // data to fill it exactly.
  PartBuffer part(stat->size);
  if (stat->comp_method == ZIP_CM_STORE) {
    // Stored data is the uncompressed data, so both sizes must agree: comp_size 100 with size 120
    // is refused before any byte is read.
    if (stat->comp_size != stat->size)
      return Unexpected(unreadable(partName, "its stored and declared sizes differ"));
    auto read = readRaw(partName, *entry, part.data(), stat->size);
    if (!read) return Unexpected(read.error());
  } else {
    // The whole compressed stream is read into memory first, because libdeflate inflates in a
    // single call rather than in chunks.
    auto compressed = std::make_unique_for_overwrite<char[]>(stat->comp_size);
    auto read = readRaw(partName, *entry, compressed.get(), stat->comp_size);
    if (!read) return Unexpected(read.error());
    auto inflated = inflateInto(compressed.get(), stat->comp_size, part, partName);
    if (!inflated) return Unexpected(inflated.error());
  }
  // The raw read bypasses libzip's decompression, so the CRC-32 of the result is computed here and
  // compared with the header's value.
  if (libdeflate_crc32(0, part.data(), part.size()) != stat->crc)
    return Unexpected(unreadable(partName, "its checksum does not match its data"));
  return part;
}

Expected<void, XlsxError> ZipReader::readRaw(std::string_view partName, std::uint64_t entry,
                                             char* into, std::uint64_t size) const {
  // ZIP_FL_COMPRESSED hands out the entry's bytes as they lie in the archive, without inflating
  // them.
  zip_file_t* opened = zip_fopen_index(archive_.get(), entry, ZIP_FL_COMPRESSED);
  if (opened == nullptr) return Unexpected(unreadable(partName, zip_strerror(archive_.get())));
  std::unique_ptr<zip_file_t, Stream::Closer> file(opened);
  std::uint64_t got = 0;
  // zip_fread may return fewer bytes than asked, so the loop asks again for the rest. A 0 before
  // `size` bytes arrive means the data is shorter than the header says.
  while (got < size) {
    zip_int64_t read = zip_fread(file.get(), into + got, size - got);
    if (read < 0) return Unexpected(unreadable(partName, zip_file_strerror(file.get())));
    if (read == 0) return Unexpected(unreadable(partName, "its data ends early"));
    got += static_cast<std::uint64_t>(read);
  }
  return {};
}

// For entries libdeflate cannot take (other methods, encryption): libzip's own streaming path,
// which refuses what it cannot read.
Expected<PartBuffer, XlsxError> ZipReader::readThroughStream(std::string_view partName,
                                                             std::uint64_t maxBytes) const {
  auto stream = openPart(partName, maxBytes);
  if (!stream) return Unexpected(stream.error());
  // The buffer takes the declared size that the Stream holds its reads to. A read() that returns 0
  // before the buffer is full fails inside read(), so this loop cannot spin.
  PartBuffer part(stream->maxBytes_);
  std::size_t got = 0;
  while (got < part.size()) {
    auto read = stream->read(part.data() + got, part.size() - got);
    if (!read) return Unexpected(read.error());
    got += *read;
  }
  // One byte more is asked for. If the data goes on, the count passes maxBytes_ and read() fails.
  // A clean end returns 0, and the part is complete.
  char probe;
  auto end = stream->read(&probe, 1);
  if (!end) return Unexpected(end.error());
  return part;
}

ZipReader::Stream::Stream(std::unique_ptr<zip_file_t, Closer> file, std::string partName,
                          std::uint64_t maxBytes)
    : file_(std::move(file)), partName_(std::move(partName)), maxBytes_(maxBytes) {}

// With maxBytes_ of 100, reads of 60, 40 and then 0 succeed. Reads of 60 and then 0 fail as
// "inflates to 60 bytes". Reads of 60 and then 45 fail at once as "105 or more".
Expected<std::size_t, XlsxError> ZipReader::Stream::read(char* into, std::size_t size) {
  zip_int64_t read = zip_fread(file_.get(), into, size);
  if (read < 0) return Unexpected(unreadable(partName_, zip_file_strerror(file_.get())));
  readBytes_ += static_cast<std::uint64_t>(read);
  // The cap is the size the headers declare (itself capped), so data longer or shorter than
  // declared is caught as well as data beyond the cap.
  if (readBytes_ > maxBytes_ || (read == 0 && readBytes_ != maxBytes_))
    return Unexpected(unreadable(
        partName_, "it inflates to " + std::to_string(readBytes_) + (read == 0 ? "" : " or more") +
                       " bytes, not the " + std::to_string(maxBytes_) + " its header declares"));
  return static_cast<std::size_t>(read);
}

}  // namespace platform::xlsx
