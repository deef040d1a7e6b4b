// The big-logo widget: the app's logo filling the widget, chosen for the home screen's look:
// "BigOTint" when tinted, else "BigODark" in dark mode, else "BigO".
#pragma once

#include <string_view>

#include "platform/ui/View.h"
#include "platform/widgetkit/RenderEnvironment.h"

namespace ombri {

struct BigOView {
  platform::widgetkit::WidgetRenderingMode widgetRenderingMode =
      platform::widgetkit::WidgetRenderingMode::fullColor;
  platform::widgetkit::ColorScheme colorScheme = platform::widgetkit::ColorScheme::light;

  // The bundled logo's name for this look.
  std::string_view imageName() const;
  platform::ui::View body() const;
};

}  // namespace ombri
