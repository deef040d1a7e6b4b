#include "platform/ui/HtmlText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace platform::ui {

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      // Encoded so that line breaks in attribute values survive XML-style normalisation too.
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += "&#9;";
        break;
      default: {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) break;
        if (byte == 0x7f) break;
        out += c;
      }
    }
  }
  return out;
}

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
  return out;
}

bool isWebAddress(std::string_view address) {
  std::string_view rest;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (address.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    }
    rest = address.substr(prefix.size());
    return true;
  };
  if (!startsWithNoCase("https://") && !startsWithNoCase("http://")) return false;
  for (char c : address) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  auto hostEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, hostEnd);
  auto at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

std::string symbolMarkup(std::string_view name, std::string_view classes,
                         std::string_view attributes) {
  std::string out = "<span class=\"ui-symbol";
  out += classes;
  out += "\"";
  out += attributes;
  // Relative to the page, which lives under the host's token; the inline style resolves it
  // against the page's own address.
  std::string address =
      "url(&quot;assets/symbols/" + escapeHtml(percentEncode(name)) + ".svg&quot;)";
  out += " data-symbol=\"" + escapeHtml(name) +
         "\" aria-hidden=\"true\" style=\"-webkit-mask-image:" + address +
         ";mask-image:" + address + "\"></span>";
  return out;
}

std::string cssNumber(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

}  // namespace platform::ui
