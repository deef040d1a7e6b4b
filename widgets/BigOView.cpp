/*
 * Draws the big-logo widget: imageName() picks the logo for the look, with the accented mode
 * taking precedence over dark, and body() loads it as a quality-90 JPEG scaled to fill the widget.
 */
#include "widgets/BigOView.h"

#include "widgets/WidgetSamples.h"

namespace ombri {
namespace {

using namespace platform::ui;
using platform::widgetkit::ColorScheme;
using platform::widgetkit::WidgetRenderingMode;

constexpr int kLogoQuality = 90;

}  // namespace

std::string_view BigOView::imageName() const {
  if (widgetRenderingMode == WidgetRenderingMode::accented) return "BigOTint";
  return colorScheme == ColorScheme::dark ? "BigODark" : "BigO";
}

View BigOView::body() const {
  std::string logo = bundledImageJpeg(imageName(), kLogoQuality);
  // An empty JPEG gives an empty view, leaving only the clear background and the label.
  View image = logo.empty() ? View() : Image::jpeg(std::move(logo)).scaledToFit();
  return ZStack({image.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
      .background(Color::clear)
      .accessibilityLabel("Ombri Recipes");
}

}  // namespace ombri
