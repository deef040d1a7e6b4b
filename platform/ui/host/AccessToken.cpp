/*
 * Turns bytes from the system's random source into a hex token, and checks a candidate by folding
 * every character difference into one value before deciding.
 */
#include "platform/ui/host/AccessToken.h"

#include <array>

#include "platform/base/SystemRandom.h"

namespace platform::ui::host {

Expected<AccessToken, std::string> AccessToken::generate() {
  std::array<unsigned char, kRandomBytes> bytes{};
  if (auto filled = fillWithSystemRandom(bytes); !filled) return Unexpected(filled.error());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * kRandomBytes);
  for (unsigned char byte : bytes) {
    // High nibble first: a byte of 0xa7 gives 'a' then '7', so each byte yields two digits.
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
    // A differing pair leaves a set bit that no later OR can clear, so one mismatch anywhere makes
    // the result false.
    difference |= static_cast<unsigned char>(text_[i] ^ candidate[i]);
  }
  return difference == 0;
}

}  // namespace platform::ui::host
