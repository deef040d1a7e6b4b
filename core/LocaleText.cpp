#include "core/LocaleText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ombri {

struct LocaleText::State {
  icu::Locale locale;
  std::string name;
  std::unique_ptr<icu::Collator> collator;  // null only when ICU has no collation data
  std::uint32_t foldOptions = U_FOLD_CASE_DEFAULT;
};

std::string userLocaleName(std::string_view icuDefaultName) {
  // The C and POSIX locales name no language: ICU maps them to "en_US_POSIX", whose collation
  // orders every capital before every small letter. Someone who set no language gets the
  // language-neutral order instead.
  return icuDefaultName == "en_US_POSIX" ? std::string() : std::string(icuDefaultName);
}

LocaleText::LocaleText(std::string_view localeName) : state_(std::make_unique<State>()) {
  state_->locale = icu::Locale::createCanonical(std::string(localeName).c_str());
  state_->name = state_->locale.getName();
  const std::string_view language = state_->locale.getLanguage();
  if (language == "tr" || language == "az") state_->foldOptions = U_FOLD_CASE_EXCLUDE_SPECIAL_I;
  UErrorCode status = U_ZERO_ERROR;
  state_->collator.reset(icu::Collator::createInstance(state_->locale, status));
  if (U_FAILURE(status)) state_->collator.reset();
}

LocaleText::~LocaleText() = default;
LocaleText::LocaleText(LocaleText&&) noexcept = default;
LocaleText& LocaleText::operator=(LocaleText&&) noexcept = default;

const LocaleText& LocaleText::current() {
  static const LocaleText text(userLocaleName(icu::Locale::getDefault().getName()));
  return text;
}

const LocaleText& LocaleText::root() {
  static const LocaleText text("");
  return text;
}

const std::string& LocaleText::name() const { return state_->name; }

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Caseless form: compose, fold, compose. Composing first keeps a dotted capital I whole, so
// the Turkic folding can map it to a plain i.
icu::UnicodeString folded(std::string_view text, std::uint32_t options) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString result = unicode(text);
  if (U_FAILURE(status)) return result.foldCase(options);
  result = nfc->normalize(result, status);
  result.foldCase(options);
  return nfc->normalize(result, status);
}

}  // namespace

std::string LocaleText::caseFolded(std::string_view text) const {
  std::string result;
  folded(text, state_->foldOptions).toUTF8String(result);
  return result;
}

bool LocaleText::containsIgnoringCase(std::string_view text, std::string_view part) const {
  if (part.empty()) return true;
  const icu::UnicodeString foldedPart = folded(part, state_->foldOptions);
  return folded(text, state_->foldOptions).indexOf(foldedPart) >= 0;
}

int LocaleText::compare(std::string_view a, std::string_view b) const {
  if (!state_->collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = state_->collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b);
  return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

std::string LocaleText::sortKey(std::string_view text) const {
  if (!state_->collator) return std::string(text);
  const icu::UnicodeString source = unicode(text);
  std::vector<std::uint8_t> key(64 + static_cast<std::size_t>(source.length()) * 4);
  int32_t size = state_->collator->getSortKey(source, key.data(), static_cast<int32_t>(key.size()));
  if (size > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(size));
    size = state_->collator->getSortKey(source, key.data(), size);
  }
  // The key ends with a zero byte that no other byte of the key equals; plain ordering of
  // the bytes before it is the collation order.
  if (size > 0) --size;
  return std::string(reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(size));
}

std::string_view trimmingWhiteSpaceAndLineBreaks(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, begin, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace ombri
