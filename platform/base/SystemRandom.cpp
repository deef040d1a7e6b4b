/*
 * Reads bytes from the kernel's random source with getrandom, looping until the span is full, and
 * builds 64-bit words from it, falling back to std::random_device when that read fails.
 */
#include "platform/base/SystemRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace platform {

Expected<void, std::string> fillWithSystemRandom(std::span<unsigned char> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // A read interrupted by a signal before any bytes arrived is retried, not reported.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      return Unexpected(std::string("Cannot read the system's random source: ") +
                        std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

Expected<void, std::string> fillWithSystemRandom(std::span<std::byte> bytes) {
  return fillWithSystemRandom(
      std::span(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
}

std::uint64_t systemRandomWord() {
  std::array<unsigned char, sizeof(std::uint64_t)> bytes{};
  if (!fillWithSystemRandom(bytes)) {
    // No getrandom (very old kernels): the library's device-backed source instead.
    std::random_device device;
    // Each call of the device gives an unsigned int, so two calls fill the high and low halves of
    // the word.
    return (std::uint64_t{device()} << 32) | device();
  }
  std::uint64_t word = 0;
  std::memcpy(&word, bytes.data(), sizeof word);
  return word;
}

}  // namespace platform
