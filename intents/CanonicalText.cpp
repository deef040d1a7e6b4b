/*
 * Turns UTF-8 text into its NFC form with ICU and compares two texts by those forms. Pure ASCII is
 * returned unchanged; anything else goes from UTF-8 to UTF-16, is normalized, then goes back to
 * UTF-8.
 */
#include "intents/CanonicalText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace ombri {

namespace {

bool isAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string canonicalForm(std::string_view text) {
  // Most names are ASCII, which is its own composed form.
  if (isAscii(text)) return std::string(text);
  const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
  std::string form;
  if (U_FAILURE(status)) {
    utf16.toUTF8String(form);  // without normalization data, the text with bad bytes replaced
    return form;
  }
  // If normalization itself fails, the unnormalized UTF-16 text is written out instead.
  icu::UnicodeString normalized = composed->normalize(utf16, status);
  (U_FAILURE(status) ? utf16 : normalized).toUTF8String(form);
  return form;
}

bool canonicallyEqual(std::string_view first, std::string_view second) {
  if (first == second) return true;
  // Two different ASCII texts are each their own NFC form, so they can never become equal; only
  // non-ASCII input pays for normalization.
  if (isAscii(first) && isAscii(second)) return false;
  return canonicalForm(first) == canonicalForm(second);
}

}  // namespace ombri
