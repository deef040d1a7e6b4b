// One widget of an extension's bundle as the widget gallery lists it.
#pragma once

#include <string>
#include <vector>

#include "platform/widgetkit/TimelineContext.h"

namespace platform::widgetkit {

struct WidgetDescription {
  std::string kind;
  std::string displayName;
  std::string description;
  std::vector<std::string> families{kSystemSmallFamily};
  bool configurable = false;
  bool contentMarginsDisabled = true;
  bool operator==(const WidgetDescription&) const = default;
};

}  // namespace platform::widgetkit
