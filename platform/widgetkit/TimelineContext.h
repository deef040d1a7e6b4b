// What the widget service tells a provider about the request: whether it is for a preview in
// the widget gallery, and the widget's size and family.
#pragma once

#include <string>

#include "platform/widgetkit/DisplaySize.h"

namespace platform::widgetkit {

inline constexpr const char* kSystemSmallFamily = "systemSmall";

struct TimelineContext {
  bool isPreview = false;
  DisplaySize displaySize;
  std::string family = kSystemSmallFamily;
  bool operator==(const TimelineContext&) const = default;
};

}  // namespace platform::widgetkit
