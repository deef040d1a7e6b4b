// One parameter value of a widget's configuration intent, as stored with the widget instance:
// the chosen object's identifier (may be absent) and the text the user saw.
#pragma once

#include <optional>
#include <string>

namespace platform::widgetkit {

struct ConfiguredObject {
  std::optional<std::string> identifier;
  std::string displayString;
  bool operator==(const ConfiguredObject&) const = default;
};

}  // namespace platform::widgetkit
