// Text safety for the renderer: escaping for HTML text and attributes, percent-encoding for
// query values, and the check that an address is one the page may fetch or link to.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// Escapes & < > " ' (and tab, line feed, return as character references) so the text shows as
// itself in element content and quoted attributes; drops the other control characters.
std::string escapeHtml(std::string_view text);
// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~
std::string percentEncode(std::string_view text);
// True for an absolute http or https address with a host and no spaces or control characters.
bool isWebAddress(std::string_view address);
// The element of a symbol image: a span masked by the symbol's icon, drawn in the text colour.
// `classes` are added after "ui-symbol"; `attributes` go inside the tag as given.
std::string symbolMarkup(std::string_view name, std::string_view classes = {},
                         std::string_view attributes = {});
// A number as CSS wants it: no exponent, at most three decimals, no trailing zeros.
std::string cssNumber(double value);

}  // namespace platform::ui
