#include "app/detail/StarsView.h"

#include <string>
#include <utility>
#include <vector>

#include "app/shared/FavoritesColorStyle.h"
#include "platform/ui/BasicSegmentedControlPicker.h"

namespace ombri {

using namespace platform::ui;

namespace {

FrameSize leadingFullWidth() { return {.maxWidth = kInfinity, .alignment = Alignment::leading}; }

}  // namespace

View StarsView::removeButton() const {
  // The padding sits inside the label so that the whole padded row takes the tap.
  View label = Text("Remove from Favorites")
                   .font(TextStyle::subheadline)
                   .frame(leadingFullWidth())
                   .padding();
  return Button(std::move(label), onRemoveFromFavorites);
}

View StarsView::colorPicker() const {
  // Only the five raw texts are colours; the stored form is matched exactly here, so any other
  // text written to the picker changes nothing.
  Binding<std::string> rawText{
      [binding = favoritesColor] { return std::string(rawValue(binding.get())); },
      [binding = favoritesColor](std::string text) {
        for (FavoritesColor color : allFavoritesColors()) {
          if (rawValue(color) == text) {
            binding.set(color);
            return;
          }
        }
      }};
  std::vector<BasicSegmentedControlPicker::Option> options;
  for (FavoritesColor color : allFavoritesColors()) {
    options.push_back({.systemName = "star.fill",
                       .rawValue = std::string(rawValue(color)),
                       .systemColor = systemColor(color),
                       .fontWeight = Weight::semibold,
                       .fontDesign = Design::standard});
  }
  BasicSegmentedControlPicker picker{.value = std::move(rawText), .options = std::move(options)};
  return picker.body().imageScale(ImageScale::large).padding();
}

View StarsView::body() const {
  return VStack({removeButton(), Divider().padding(Edges::leading), colorPicker()},
                Alignment::center, 0)
      .background(Color::systemBackground)
      .shadow(Color::black.withOpacity(0.2), 4);
}

}  // namespace ombri
