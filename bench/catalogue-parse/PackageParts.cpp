/*
 * Reads a workbook's ZIP entries without inflating them, then inflates them on demand to measure
 * decompression alone. read opens the archive with libzip and checks that each entry uses deflate
 * or no compression. For each entry it keeps the name, the raw bytes and the recorded uncompressed
 * size. inflateAll then runs libdeflate over every part into one caller buffer, while the two byte
 * counts only add up recorded sizes.
 */
#include "bench/catalogue-parse/PackageParts.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ombri::bench {
namespace {

using platform::Expected;
using platform::Unexpected;

struct ArchiveCloser {
  // zip_discard closes the archive without writing anything back, which fits an archive opened
  // read-only.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

struct DecompressorFreer {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFreer>;

// The entry's data as stored in the archive: raw deflate for a deflated entry.
Expected<std::vector<char>, std::string> storedData(zip_t* archive, zip_uint64_t index,
                                                    zip_uint64_t size) {
  // ZIP_FL_COMPRESSED returns the entry's bytes as stored, so libzip inflates nothing here, and
  // any read shorter than the stored size is an error.
  Entry entry(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
  if (!entry) return Unexpected(std::string(zip_strerror(archive)));
  std::vector<char> data(size);
  if (zip_fread(entry.get(), data.data(), size) != static_cast<zip_int64_t>(size)) {
    return Unexpected(std::string("short read of entry ") + std::to_string(index));
  }
  return data;
}

}  // namespace

Expected<PackageParts, std::string> PackageParts::read(const std::filesystem::path& path) {
  int error = 0;
  Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
  if (!archive) return Unexpected("cannot open " + path.string() + " as a ZIP archive");
  PackageParts parts;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0) {
      return Unexpected(std::string(zip_strerror(archive.get())));
    }
    // Any other method fails the whole read, because inflateAll handles only these two.
    if (stat.comp_method != ZIP_CM_DEFLATE && stat.comp_method != ZIP_CM_STORE) {
      return Unexpected(std::string("entry ") + stat.name + " uses another compression");
    }
    auto data = storedData(archive.get(), index, stat.comp_size);
    if (!data) return Unexpected(data.error());
    parts.parts_.push_back(Part{stat.name, stat.comp_method == ZIP_CM_DEFLATE, std::move(*data),
                                static_cast<std::size_t>(stat.size)});
  }
  return parts;
}

std::size_t PackageParts::inflateAll(std::vector<char>& buffer) const {
  // One decompressor per thread, created on the first call and kept for the thread's lifetime.
  static thread_local Decompressor decompressor(libdeflate_alloc_decompressor());
  std::size_t total = 0;
  for (const Part& part : parts_) {
    // The buffer only grows, and each part overwrites its start; no part's output is kept.
    if (buffer.size() < part.uncompressedSize) buffer.resize(part.uncompressedSize);
    // Stored parts are copied as they are. Deflated parts must decompress to exactly the recorded
    // size, which libdeflate demands when no actual-size pointer is passed; otherwise the total
    // becomes 0.
    if (!part.deflated) {
      std::memcpy(buffer.data(), part.data.data(), part.data.size());
    } else if (libdeflate_deflate_decompress(decompressor.get(), part.data.data(), part.data.size(),
                                             buffer.data(), part.uncompressedSize,
                                             nullptr) != LIBDEFLATE_SUCCESS) {
      return 0;
    }
    total += part.uncompressedSize;
  }
  return total;
}

std::size_t PackageParts::uncompressedBytes() const {
  std::size_t total = 0;
  for (const Part& part : parts_) total += part.uncompressedSize;
  return total;
}

std::size_t PackageParts::worksheetBytes() const {
  std::size_t total = 0;
  for (const Part& part : parts_) {
    // Worksheet parts are recognised by their path inside the package.
    if (part.name.starts_with("xl/worksheets/")) total += part.uncompressedSize;
  }
  return total;
}

}  // namespace ombri::bench
