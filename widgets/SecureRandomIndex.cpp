#include "widgets/SecureRandomIndex.h"

#include <sys/random.h>

#include <cassert>
#include <cstdint>
#include <limits>
#include <random>

namespace ombri {
namespace {

std::uint64_t secureRandomWord() {
  std::uint64_t word = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&word);
  std::size_t filled = 0;
  while (filled < sizeof word) {
    ssize_t count = ::getrandom(bytes + filled, sizeof word - filled, 0);
    if (count > 0) {
      filled += static_cast<std::size_t>(count);
    } else if (count < 0 && errno != EINTR) {
      // No getrandom (very old kernels): the library's device-backed source instead.
      std::random_device device;
      return (std::uint64_t{device()} << 32) | device();
    }
  }
  return word;
}

}  // namespace

std::size_t secureRandomIndex(std::size_t count) {
  assert(count > 0);
  const std::uint64_t range = count;
  // The largest multiple of `range` that fits; words at or above it would favour low indices.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  for (;;) {
    std::uint64_t word = secureRandomWord();
    if (word < limit) return static_cast<std::size_t>(word % range);
  }
}

}  // namespace ombri
