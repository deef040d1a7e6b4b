/*
 * Builds the photo picker button: the label is a plus symbol or a wide filled tile, and a
 * non-empty pick hands its files to importCustomRecipePhotos with the button's hold. Each delivery
 * then appends its names to the bound list.
 */
#include "app/custom/CustomRecipePhotoPickerButton.h"

#include <utility>

#include "app/custom/CustomRecipePhotoImport.h"

namespace ombri {

using namespace platform::ui;

namespace {

constexpr double kLargeButtonHeight = 80;
constexpr double kLargeButtonCornerRadius = 8;

}  // namespace

CustomRecipePhotoPickerButton::CustomRecipePhotoPickerButton(
    Style style, Binding<std::vector<std::string>> imageFilenames,
    CustomRecipeImageGuard::Hold hold)
    : style_(style), imageFilenames_(std::move(imageFilenames)), hold_(std::move(hold)) {}

View CustomRecipePhotoPickerButton::body() const {
  // Reads the list when a delivery arrives, not when the pick was made, so names from earlier
  // deliveries and edits made meanwhile are kept. Each delivery adds at the end, which keeps
  // selection order.
  auto append = [list = imageFilenames_](std::vector<std::string> names) {
    auto all = list.get();
    all.insert(all.end(), names.begin(), names.end());
    list.set(std::move(all));
  };
  return PhotosPicker(label(), [hold = hold_, append](std::vector<PickedFile> photos) {
    // An empty pick starts no import, so `append` never runs for it.
    if (!photos.empty()) importCustomRecipePhotos(std::move(photos), hold, append);
  });
}

View CustomRecipePhotoPickerButton::label() const {
  if (style_ == Style::plus) {
    return Image::symbol("plus").foregroundColor(Color::accent).accessibilityLabel("Add Photos");
  }
  return ZStack({Rectangle(Color::quinarySystemFill)
                     .frame({.height = kLargeButtonHeight, .maxWidth = kInfinity})
                     .clipShape({.cornerRadius = kLargeButtonCornerRadius}),
                 Image::symbol("photo").imageScale(ImageScale::large).foregroundColor(Color::blue)})
      .accessibilityLabel("Add Photos");
}

}  // namespace ombri
