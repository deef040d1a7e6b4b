#include "platform/ui/host/AccessToken.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform::ui::host {
namespace {

Expected<std::array<unsigned char, AccessToken::kRandomBytes>, std::string> randomBytes() {
  std::array<unsigned char, AccessToken::kRandomBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      return Unexpected(std::string("Cannot read the system's random source: ") +
                        std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace

Expected<AccessToken, std::string> AccessToken::generate() {
  auto bytes = randomBytes();
  if (!bytes) return Unexpected(bytes.error());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * kRandomBytes);
  for (unsigned char byte : *bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0f]);
  }
  return AccessToken(std::move(text));
}

bool AccessToken::matches(std::string_view candidate) const {
  // The length is no secret (always 64); the contents are compared without an early exit.
  if (candidate.size() != text_.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    difference |= static_cast<unsigned char>(text_[i] ^ candidate[i]);
  }
  return difference == 0;
}

}  // namespace platform::ui::host
