// A recipe widget's face: the recipe's picture filling the widget, a shade that darkens towards
// the bottom (left out when the home screen is tinted), and the name in white at the bottom
// left, wrapping upwards. The whole face opens recipeLink when tapped.
#pragma once

#include "platform/ui/View.h"
#include "platform/widgetkit/RenderEnvironment.h"
#include "widgets/SingleRecipeEntry.h"

namespace ombri {

inline constexpr double kWidgetContentPadding = 16;

struct SingleRecipeCoverView {
  SingleRecipeEntry entry;
  platform::widgetkit::WidgetRenderingMode renderingMode =
      platform::widgetkit::WidgetRenderingMode::fullColor;

  platform::ui::View body() const;

 private:
  platform::ui::View pictureLayer() const;
  platform::ui::View shadeLayer() const;
  platform::ui::View textLayer() const;
};

}  // namespace ombri
