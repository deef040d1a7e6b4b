// How the home screen draws widgets at the moment: light or dark, full colour or tinted, and the
// widget's size in points.
#pragma once

#include "platform/widgetkit/DisplaySize.h"

namespace platform::widgetkit {

enum class ColorScheme { light, dark };
enum class WidgetRenderingMode { fullColor, accented, vibrant };

struct RenderEnvironment {
  ColorScheme colorScheme = ColorScheme::light;
  WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
  DisplaySize displaySize;
  bool operator==(const RenderEnvironment&) const = default;
};

}  // namespace platform::widgetkit
