/*
 * Looks up a response header by name, scanning the fields in arrival order and returning the first
 * case-insensitive match.
 */
#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <cctype>

#include "platform/base/AsciiText.h"

namespace platform::net {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (equalsIgnoringAsciiCase(field, name)) return value;
  }
  return std::nullopt;
}

}  // namespace platform::net
