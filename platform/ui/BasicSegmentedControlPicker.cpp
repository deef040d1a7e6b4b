#include "platform/ui/BasicSegmentedControlPicker.h"

#include <utility>

namespace platform::ui {
namespace {

constexpr double kSegmentSpacing = 6;
constexpr double kSegmentCornerRadius = 6;
constexpr double kSymbolVerticalPadding = 6;
constexpr double kRowPadding = 2;
constexpr double kRowCornerRadius = 7;

// Segments share the row's width equally.
FrameSize fullWidth() {
  FrameSize size;
  size.maxWidth = kInfinity;
  return size;
}

// The raised card behind the chosen segment; drawn for every segment so that the segments keep
// their size whichever is chosen, and fully transparent behind the others.
View selectionCard(bool isSelected) {
  return Rectangle(Color::systemBackground)
      .clipShape(RoundedRectangle{kSegmentCornerRadius})
      .shadow(Color::black.withOpacity(0.1), 2)
      .opacity(isSelected ? 1 : 0);
}

}  // namespace

View BasicSegmentedControlPicker::segment(const Option& option, bool isSelected) const {
  View label = Image::symbol(option.systemName)
                   .font(TextStyle::footnote, option.fontDesign, option.fontWeight)
                   .foregroundColor(option.systemColor)
                   .padding(Edges::vertical, kSymbolVerticalPadding)
                   .frame(fullWidth())
                   .background(selectionCard(isSelected));
  // The whole card is the tap target, so the button carries it as its label.
  return Button(std::move(label),
                [binding = value, rawValue = option.rawValue] { binding.set(rawValue); })
      .accessibilityLabel(option.rawValue)
      .accessibilitySelected(isSelected)
      .frame(fullWidth());
}

View BasicSegmentedControlPicker::body() const {
  const std::string current = value.get();
  std::vector<View> segments;
  segments.reserve(options.size());
  for (const Option& option : options) {
    segments.push_back(segment(option, option.rawValue == current));
  }
  return HStack(std::move(segments), Alignment::center, kSegmentSpacing)
      .padding(kRowPadding)
      .background(Color::quaternarySystemFill)
      .clipShape(RoundedRectangle{kRowCornerRadius});
}

}  // namespace platform::ui
