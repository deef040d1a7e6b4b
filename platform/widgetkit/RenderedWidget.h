// A widget's view drawn for one entry: an HTML fragment (every text escaped, pictures inline as
// data: addresses) and the address a tap opens, if any.
#pragma once

#include <optional>
#include <string>

namespace platform::widgetkit {

struct RenderedWidget {
  std::string html;
  std::optional<std::string> link;  // none: a tap just brings the app up
  bool operator==(const RenderedWidget&) const = default;
};

}  // namespace platform::widgetkit
