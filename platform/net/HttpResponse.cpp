#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <cctype>

namespace platform::net {

namespace {
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}
}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (equalIgnoringCase(field, name)) return value;
  }
  return std::nullopt;
}

}  // namespace platform::net
