// One entry of an archive being unpacked, as its central directory describes it. Internal to the
// ZIP layer: read by ArchiveReader, judged by checkedEntries, written out by unzipArchive.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform::zip {

struct ArchiveEntry {
  std::uint64_t index = 0;  // libzip's index of the entry
  std::string name;         // the name's bytes as stored, "/"-separated
  std::uint64_t size = 0;   // declared uncompressed size
  std::uint64_t compressedSize = 0;
  std::uint32_t crc = 0;     // declared CRC-32 of the uncompressed data
  std::uint16_t method = 0;  // 0 stored, 8 deflate, anything else refused
  bool encrypted = false;
  std::optional<mode_t> unixMode;  // type and permission bits, when written on a Unix system

  bool isFolder() const { return !name.empty() && name.back() == '/'; }
  // The name without a folder's trailing "/": the path inside the destination.
  std::string path() const { return isFolder() ? name.substr(0, name.size() - 1) : name; }
};

}  // namespace platform::zip
