#include "widgets/SecureRandomIndex.h"

#include <cassert>
#include <cstdint>
#include <limits>

#include "platform/base/SystemRandom.h"

namespace ombri {

std::size_t secureRandomIndex(std::size_t count) {
  assert(count > 0);
  const std::uint64_t range = count;
  // The largest multiple of `range` that fits; words at or above it would favour low indices.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  for (;;) {
    std::uint64_t word = platform::systemRandomWord();
    if (word < limit) return static_cast<std::size_t>(word % range);
  }
}

}  // namespace ombri
