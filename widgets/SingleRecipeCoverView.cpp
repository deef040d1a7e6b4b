/*
 * Composes a recipe cover from three stacked layers: the picture filling the frame, a darkening
 * gradient, and the name anchored at the bottom left. body stacks them in that order and labels
 * the whole view with the recipe name for accessibility.
 */
#include "widgets/SingleRecipeCoverView.h"

namespace ombri {
namespace {

using namespace platform::ui;
using platform::widgetkit::WidgetRenderingMode;

constexpr double kShadeOpacity = 0.33;

}  // namespace

View SingleRecipeCoverView::pictureLayer() const {
  // Undecodable or empty data leaves the layer clear; the renderer draws only JPEG bytes.
  View picture =
      entry.recipe.imageData.empty() ? View() : Image::jpeg(entry.recipe.imageData).scaledToFill();
  // The clear rectangle fixes the size, and the clip trims the fill-scaled picture to it.
  return Rectangle(Color::clear).overlay(picture).clipShape({});
}

View SingleRecipeCoverView::shadeLayer() const {
  // Accented rendering gets no shade, so the text sits directly over the picture.
  if (renderingMode == WidgetRenderingMode::accented) return View();
  return LinearGradient({Color::black.withOpacity(0), Color::black}, UnitPoint::top,
                        UnitPoint::bottom)
      .opacity(kShadeOpacity);
}

View SingleRecipeCoverView::textLayer() const {
  View name = Text(entry.recipe.name)
                  .multilineTextAlignment(TextAlignment::leading)
                  .foregroundColor(Color::white)
                  .font(TextStyle::subheadline, std::nullopt, Weight::medium);
  return VStack({Spacer(), name}, Alignment::leading)
      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading})
      .padding(kWidgetContentPadding);
}

View SingleRecipeCoverView::body() const {
  return ZStack({pictureLayer(), shadeLayer(), textLayer()}).accessibilityLabel(entry.recipe.name);
}

}  // namespace ombri
