#include "platform/ui/HtmlText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

#include "platform/base/Base64.h"
#include "platform/url/Url.h"

namespace platform::ui {

namespace {

// What a byte becomes in escaped text: nullptr keeps it, "" drops it.
constexpr std::array<const char*, 256> kEscapes = [] {
  std::array<const char*, 256> escapes{};
  for (int byte = 0; byte < 0x20; ++byte) escapes[byte] = "";
  escapes[0x7f] = "";
  escapes['&'] = "&amp;";
  escapes['<'] = "&lt;";
  escapes['>'] = "&gt;";
  escapes['"'] = "&quot;";
  escapes['\''] = "&#39;";
  // Encoded so that line breaks in attribute values survive XML-style normalisation too.
  escapes['\n'] = "&#10;";
  escapes['\r'] = "&#13;";
  escapes['\t'] = "&#9;";
  return escapes;
}();

}  // namespace

void appendEscapedHtml(std::string& out, std::string_view text) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* escape = kEscapes[static_cast<unsigned char>(text[i])];
    if (!escape) continue;
    out.append(text.data() + runStart, i - runStart);
    out += escape;
    runStart = i + 1;
  }
  out.append(text.data() + runStart, text.size() - runStart);
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  appendEscapedHtml(out, text);
  return out;
}

std::string percentEncode(std::string_view text) { return url::percentEncoded(text); }

bool isWebAddress(std::string_view address) {
  // Written into href and src as it stands, so it must be the whole address, already encoded.
  bool hasBlankOrControl =
      std::ranges::any_of(address, [](unsigned char byte) { return byte <= 0x20 || byte == 0x7f; });
  auto url = hasBlankOrControl ? std::nullopt : url::Url::parse(address);
  return url && url->isWeb();
}

void appendCssNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // The largest double has 309 digits before the point.
  char buffer[320];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (error != std::errc()) {
    out += '0';
    return;
  }
  std::string_view text(buffer, end - buffer);
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  if (text == "-0") text = "0";
  out += text;
}

std::string cssNumber(double value) {
  std::string text;
  appendCssNumber(text, value);
  return text;
}

std::string jpegDataAddress(std::string_view jpegBytes) {
  return "data:image/jpeg;base64," + base64Encode(jpegBytes);
}

}  // namespace platform::ui
