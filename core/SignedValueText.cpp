#include "core/SignedValueText.h"

#include <charconv>
#include <cstdint>

namespace ombri {

std::string signedValueText(std::string_view text) {
  // A text that already carries a "+" is shown as written; so is anything not a whole number.
  if (text.empty() || text.find('+') != std::string_view::npos) return std::string(text);
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value <= 0) return std::string(text);
  return "+" + std::string(text);
}

}  // namespace ombri
