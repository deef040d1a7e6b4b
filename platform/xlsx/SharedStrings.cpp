#include "platform/xlsx/SharedStrings.h"

namespace platform::xlsx {

// Each entry stores the end of its text in characters_; a rich entry stores the end of the
// entry before it with the top bit set, so every entry finds its start in constant time.
namespace {
constexpr std::uint32_t kRichBit = 0x8000'0000u;
constexpr std::uint32_t kOffsetMask = ~kRichBit;
}  // namespace

std::optional<std::string_view> SharedStrings::text(std::uint64_t index) const {
  if (index >= ends_.size()) return std::nullopt;
  std::uint32_t end = ends_[index];
  if (end & kRichBit) return std::nullopt;
  std::uint32_t begin = index == 0 ? 0 : ends_[index - 1] & kOffsetMask;
  return std::string_view(characters_).substr(begin, end - begin);
}

void SharedStrings::appendPlain(std::string_view text) {
  // The reader caps the table's part far below 2 GiB; an entry that would not fit the offset
  // range is kept as an entry without text rather than corrupting its neighbours.
  if (characters_.size() + text.size() >= kRichBit) return appendRich();
  characters_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(characters_.size()));
}

void SharedStrings::appendRich() {
  ends_.push_back(static_cast<std::uint32_t>(characters_.size()) | kRichBit);
}

}  // namespace platform::xlsx
