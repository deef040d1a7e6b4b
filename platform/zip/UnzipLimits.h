// What an archive may claim before the unpacker refuses it unread. The defaults suit a backup of
// personal data and leave a hostile archive no room to fill the disk or exhaust memory.
//
//   UnzipLimits limits;  // the defaults below
//   limits.maxTotalBytes = 64 << 20;
#pragma once

#include <cstdint>

namespace platform::zip {

struct UnzipLimits {
  // Entries in the central directory, folders included. Default 100,000.
  std::uint64_t maxEntries = 100'000;
  // The declared uncompressed sizes of all entries together. Default 4 GiB.
  std::uint64_t maxTotalBytes = 4ull << 30;
  // A deflated entry larger than `ratioFloorBytes` may declare at most this many bytes per
  // compressed byte. Default 1,000 (deflate tops out near 1,032 on the most repetitive data).
  std::uint64_t maxInflationRatio = 1'000;
  // Below this declared size any ratio is allowed: small entries cannot hurt. Default 1 MiB.
  std::uint64_t ratioFloorBytes = 1ull << 20;
};

}  // namespace platform::zip
