#include "platform/xlsx/SharedStrings.h"

namespace platform::xlsx {

void SharedStrings::append(std::string_view text) {
  const auto offset = static_cast<std::uint32_t>(characters_.size());
  // The reader caps the table's part far below 2 GiB; an entry that would not fit the offset
  // range is kept as an entry without text rather than corrupting its neighbours.
  if (characters_.size() + text.size() >= kNoTextBit) return ends_.push_back(offset | kNoTextBit);
  characters_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(characters_.size()));
}

}  // namespace platform::xlsx
