#include "platform/xlsx/Utf8Check.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::xlsx {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kSpaces = 0x2020202020202020ull;

// True when all eight bytes are ASCII at or above the space character.
bool plainAscii(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return ((word | ((word - kSpaces) & ~word)) & kHighBits) == 0;
}

#if defined(__SSE2__)
// The same for sixteen bytes: as signed bytes, everything at or above 0x80 is negative, so one
// comparison finds both the control characters and the starts of multi-byte sequences.
bool plainAscii16(const unsigned char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return _mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20))) == 0;
}
#endif

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid sequence at `at`; 0 when invalid, -1 when cut short by `end`.
int sequenceLength(const unsigned char* at, const unsigned char* end) {
  unsigned char lead = *at;
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  int length = lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
  if (length == 0) return 0;
  std::ptrdiff_t available = end - at;
  // The second byte's range depends on the lead (no overlongs, surrogates or beyond U+10FFFF).
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  for (int i = 1; i < length; ++i) {
    if (i >= available) return -1;
    unsigned char c = at[i];
    if (i == 1 ? (c < low || c > high) : !isContinuation(c)) return 0;
  }
  // U+FFFE and U+FFFF are not XML characters.
  if (lead == 0xEF && at[1] == 0xBF && (at[2] == 0xBE || at[2] == 0xBF)) return 0;
  return length;
}

}  // namespace

Utf8Check checkXmlUtf8(std::string_view bytes, std::size_t& checked) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = begin + bytes.size();
  const auto* at = begin;
  while (at < end) {
#if defined(__SSE2__)
    if (end - at >= 16 && plainAscii16(at)) {
      at += 16;
      continue;
    }
#endif
    if (end - at >= 8 && plainAscii(at)) {
      at += 8;
      continue;
    }
    int length = sequenceLength(at, end);
    if (length <= 0) {
      checked = static_cast<std::size_t>(at - begin);
      return length == 0 ? Utf8Check::invalid : Utf8Check::truncated;
    }
    at += length;
  }
  checked = bytes.size();
  return Utf8Check::valid;
}

}  // namespace platform::xlsx
