// The page the browser loads first (GET /): the document around the window's first frame, with
// the stylesheet and the two scripts as files of their own (the page allows no inline script).
// Frames go into <div id="ui-root">, which also carries the frame's sequence number.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Frame.h"

namespace platform::ui::host {

// The whole page for `frame`; `title` is escaped.
std::string pageShell(const Frame& frame, std::string_view title);

}  // namespace platform::ui::host
