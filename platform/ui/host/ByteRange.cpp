/*
 * Checks one Range field against a body's size and builds the answer: the whole body, the one
 * slice asked for, or a 416. parse trims blanks and tabs, requires the "bytes=" unit and splits
 * the spec at its first dash. byteRangeResponse counts the Range fields before parsing any of
 * them.
 */
#include "platform/ui/host/ByteRange.h"

#include <charconv>

namespace platform::ui::host {
namespace {

// Plain decimal digits only, with no sign or blank. A value too large for size_t makes from_chars
// report an error, so it yields nothing rather than a wrapped number.
std::optional<std::size_t> number(std::string_view text) {
  std::size_t value = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<ByteRange> ByteRange::parse(std::string_view header, std::size_t size) {
  constexpr std::string_view kUnit = "bytes=";
  header = trimmed(header);
  if (!header.starts_with(kUnit)) return std::nullopt;
  std::string_view spec = trimmed(header.substr(kUnit.size()));
  std::size_t dash = spec.find('-');
  // A size of 0 has no byte to serve, so every range of it is unsatisfiable; this also keeps the
  // size - 1 below from wrapping around.
  if (dash == std::string_view::npos || size == 0) return std::nullopt;
  std::string_view firstText = spec.substr(0, dash);
  // A list such as "0-1,5-6" fails, because the text after the first dash is not a number.
  std::string_view lastText = spec.substr(dash + 1);
  // Suffix form: "bytes=-500" of 1000 bytes gives 500-999, and a larger suffix is clamped, so
  // "-5000" gives 0-999.
  if (firstText.empty()) {
    auto suffix = number(lastText);
    if (!suffix || *suffix == 0) return std::nullopt;
    return ByteRange{size - std::min(*suffix, size), size - 1};
  }
  auto first = number(firstText);
  // A first byte at or past the end cannot be served. A last byte past the end is clamped, so
  // "bytes=900-5000" of 1000 bytes gives 900-999.
  if (!first || *first >= size) return std::nullopt;
  if (lastText.empty()) return ByteRange{*first, size - 1};
  auto last = number(lastText);
  if (!last || *last < *first) return std::nullopt;
  return ByteRange{*first, std::min(*last, size - 1)};
}

HostResponse byteRangeResponse(const HostRequest& request, std::string bytes,
                               std::string_view contentType) {
  HostResponse response;
  response.setHeader("Accept-Ranges", "bytes");
  // Counting the fields rather than reading only the first means a second Range field cannot be
  // overlooked; two fields get 416 just as a malformed one does.
  std::size_t fields = request.headerCount("Range");
  if (fields == 0) {
    response.setHeader("Content-Type", std::string(contentType));
    response.body = std::move(bytes);
    return response;
  }
  auto range =
      fields == 1 ? ByteRange::parse(*request.header("Range"), bytes.size()) : std::nullopt;
  if (!range) {
    response = HostResponse::text(416, "Range Not Satisfiable");
    response.setHeader("Content-Range", "bytes */" + std::to_string(bytes.size()));
    return response;
  }
  response.status = 206;
  response.setHeader("Content-Type", std::string(contentType));
  response.setHeader("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                          std::to_string(range->last) + "/" +
                                          std::to_string(bytes.size()));
  // parse keeps first and last inside the body, so the slice of last - first + 1 bytes ends at or
  // before its end.
  response.body = bytes.substr(range->first, range->last - range->first + 1);
  return response;
}

}  // namespace platform::ui::host
