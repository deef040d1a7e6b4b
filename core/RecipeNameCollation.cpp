#include "core/RecipeNameCollation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace ombri {

struct RecipeNameCollation::State {
  std::unique_ptr<icu::Collator> collator;  // null when ICU has no collation data: bytes order
  std::vector<UChar> utf16;
};

RecipeNameCollation::RecipeNameCollation(const LocaleText& localeText)
    : state_(std::make_unique<State>()) {
  UErrorCode status = U_ZERO_ERROR;
  state_->collator.reset(icu::Collator::createInstance(
      icu::Locale::createCanonical(localeText.name().c_str()), status));
  if (U_FAILURE(status)) state_->collator.reset();
}

RecipeNameCollation::~RecipeNameCollation() = default;

void RecipeNameCollation::appendSortKey(std::string_view name, std::string& keys) {
  const icu::Collator* collator = state_->collator.get();
  std::vector<UChar>& utf16 = state_->utf16;
  if (!collator ||
      name.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4)) {
    keys += name;
    return;
  }
  // A UTF-8 text never needs more UTF-16 units than it has bytes.
  utf16.resize(name.size() + 1);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, name.data(),
                       static_cast<int32_t>(name.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) {
    keys += name;
    return;
  }
  const std::size_t start = keys.size();
  int32_t capacity = 64 + length * 4;
  keys.resize(start + static_cast<std::size_t>(capacity));
  auto* key = reinterpret_cast<std::uint8_t*>(keys.data() + start);
  int32_t size = collator->getSortKey(utf16.data(), length, key, capacity);
  if (size > capacity) {
    keys.resize(start + static_cast<std::size_t>(size));
    key = reinterpret_cast<std::uint8_t*>(keys.data() + start);
    size = collator->getSortKey(utf16.data(), length, key, size);
  }
  // The key ends with a zero byte that no other byte of it equals: drop it, so keys compare as
  // plain byte strings.
  keys.resize(start + static_cast<std::size_t>(size > 0 ? size - 1 : 0));
}

}  // namespace ombri
