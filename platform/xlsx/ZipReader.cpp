#include "platform/xlsx/ZipReader.h"

#include <zip.h>

#include <algorithm>

namespace platform::xlsx {
namespace {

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

}  // namespace

std::string partKey(std::string_view partName) {
  std::string key;
  key.reserve(partName.size());
  for (char c : partName) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    key += c;
  }
  std::size_t leading = key.find_first_not_of('/');
  key.erase(0, leading == std::string::npos ? key.size() : leading);
  return key;
}

void ZipReader::Closer::operator()(zip_t* archive) const { zip_discard(archive); }
void ZipReader::Stream::Closer::operator()(zip_file_t* file) const { zip_fclose(file); }

ZipReader::ZipReader(std::unique_ptr<zip_t, Closer> archive,
                     std::unordered_map<std::string, std::uint64_t> index)
    : archive_(std::move(archive)), index_(std::move(index)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

Expected<ZipReader, XlsxError> ZipReader::open(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return Unexpected(notAPackage(ZIP_ER_MEMORY));
  }
  // The consistency check compares every local header with the central directory, which
  // rejects archives whose two directories disagree about what an entry holds.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) {
    int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    zip_source_free(source);
    return Unexpected(notAPackage(code));
  }
  std::unique_ptr<zip_t, Closer> owned(archive);
  if (zip_get_num_entries(archive, 0) <= 0)
    return Unexpected(XlsxError{XlsxErrorKind::notAPackage,
                                "The workbook is an empty ZIP archive, not a package."});
  auto index = indexEntries(archive);
  return ZipReader(std::move(owned), std::move(index));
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

Expected<ZipReader::Stream, XlsxError> ZipReader::openPart(std::string_view partName,
                                                           std::uint64_t maxBytes) const {
  auto found = index_.find(partKey(partName));
  if (found == index_.end())
    return Unexpected(XlsxError{XlsxErrorKind::missingPart,
                                "The package has no part " + std::string(partName) + "."});
  if (found->second == kDuplicate)
    return Unexpected(unreadable(partName, "the package holds more than one entry of that name"));
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_.get(), found->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return Unexpected(unreadable(partName, zip_strerror(archive_.get())));
  if (stat.size > maxBytes)
    return Unexpected(unreadable(partName, "its header claims " + std::to_string(stat.size) +
                                               " bytes, more than the cap of " +
                                               std::to_string(maxBytes >> 20) + " MiB"));
  zip_file_t* file = zip_fopen_index(archive_.get(), found->second, 0);
  if (file == nullptr) return Unexpected(unreadable(partName, zip_strerror(archive_.get())));
  return Stream(std::unique_ptr<zip_file_t, Stream::Closer>(file), std::string(partName),
                std::min(maxBytes, std::uint64_t{stat.size}));
}

ZipReader::Stream::Stream(std::unique_ptr<zip_file_t, Closer> file, std::string partName,
                          std::uint64_t maxBytes)
    : file_(std::move(file)), partName_(std::move(partName)), maxBytes_(maxBytes) {}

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
