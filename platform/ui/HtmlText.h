// Text safety for the renderer: escaping for HTML text and attributes, percent-encoding for
// query values, and the check that an address is one the page may fetch or link to.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// Escapes & < > " ' so the text shows as itself in element content and quoted attributes; drops
// NUL and other control characters that XML cannot carry (tab, line feed and return stay).
std::string escapeHtml(std::string_view text);
// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~
std::string percentEncode(std::string_view text);
// True for an absolute http or https address with a host and no spaces or control characters.
bool isWebAddress(std::string_view address);
// A number as CSS wants it: no exponent, at most three decimals, no trailing zeros.
std::string cssNumber(double value);

}  // namespace platform::ui
