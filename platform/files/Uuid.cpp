#include "platform/files/Uuid.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace platform::files {
namespace {

std::array<std::uint8_t, 16> randomBytes() {
  // std::random_device reads the kernel's random source on Linux; one shared device, locked,
  // because its operator() is not safe from several threads at once.
  static std::mutex mutex;
  static std::random_device device;
  std::array<std::uint8_t, 16> bytes{};
  std::lock_guard lock(mutex);
  for (std::size_t index = 0; index < bytes.size(); index += 4) {
    std::uint32_t word = device();
    for (std::size_t shift = 0; shift < 4; ++shift)
      bytes[index + shift] = static_cast<std::uint8_t>(word >> (8 * shift));
  }
  return bytes;
}

}  // namespace

std::string uuidString() {
  std::array<std::uint8_t, 16> bytes = randomBytes();
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (index == 4 || index == 6 || index == 8 || index == 10) text.push_back('-');
    text.push_back(kDigits[bytes[index] >> 4]);
    text.push_back(kDigits[bytes[index] & 0x0F]);
  }
  return text;
}

}  // namespace platform::files
