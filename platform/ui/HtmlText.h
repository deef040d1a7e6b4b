// Text safety for the renderer: escaping for HTML text and attributes, percent-encoding for
// query values, the check that an address is one the page may fetch or link to, and numbers as
// CSS writes them. The renderer writes its markup through HtmlWriter, which escapes with these.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// Escapes & < > " ' (and tab, line feed, return as character references) so the text shows as
// itself in element content and quoted attributes; drops the other control characters.
std::string escapeHtml(std::string_view text);
// The same, appended to `out`.
void appendEscapedHtml(std::string& out, std::string_view text);
// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~
std::string percentEncode(std::string_view text);
// True for an absolute http or https address with a host and no spaces or control characters.
bool isWebAddress(std::string_view address);
// "data:image/jpeg;base64,…" for the bytes, so a picture can travel inside the markup.
std::string jpegDataAddress(std::string_view jpegBytes);
// A number as CSS wants it: no exponent, at most three decimals, no trailing zeros; "0" for
// infinities and NaN.
std::string cssNumber(double value);
// The same, appended to `out`.
void appendCssNumber(std::string& out, double value);

}  // namespace platform::ui
