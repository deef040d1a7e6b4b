#include "platform/xlsx/SharedStrings.h"

namespace platform::xlsx {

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
