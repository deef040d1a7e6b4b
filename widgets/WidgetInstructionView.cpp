/*
 * Builds the instruction face: the symbol stacked over the text, left-aligned and placed in the
 * bottom-left corner.
 */
#include "widgets/WidgetInstructionView.h"

#include "widgets/SingleRecipeCoverView.h"

namespace ombri {
namespace {

using namespace platform::ui;

constexpr double kInstructionSpacing = 4;

}  // namespace

View WidgetInstructionView::body() const {
  View symbol = Image::symbol("hand.tap")
                    .font(TextStyle::title3, std::nullopt, Weight::semibold)
                    .foregroundColor(Color::secondary)
                    .imageScale(ImageScale::large);
  View text = Text("Tap and hold to select recipe")
                  .font(TextStyle::subheadline, std::nullopt, Weight::semibold);
  // The unbounded frame lets the stack fill the widget, so bottomLeading puts it in the corner.
  // The shared padding keeps it aligned with the cover view's text.
  return VStack({symbol, text}, Alignment::leading, kInstructionSpacing)
      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading})
      .padding(kWidgetContentPadding);
}

}  // namespace ombri
