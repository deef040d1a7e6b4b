#include "platform/ui/TextLimit.h"

namespace platform::ui {

std::string TextLimit::cut(std::string_view text) const {
  std::size_t end = 0;
  std::size_t count = 0;
  while (end < text.size() && count < characters) {
    // The next character ends before the next byte that does not continue it.
    std::size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (next > bytes) break;
    end = next;
    ++count;
  }
  return std::string(text.substr(0, end));
}

}  // namespace platform::ui
