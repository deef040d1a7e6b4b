/*
 * Builds the sheet that edits a draft recipe's picture names: a list held in edit mode whose rows
 * are drawn from a snapshot of the names binding. Its delete and move handlers read the current
 * list, change it and write it back whole. The plus button in the toolbar gets its binding from
 * appendingNames, so whatever names it writes are added at the end instead of replacing the list.
 * The hold is passed to the button unchanged.
 */
#include "app/custom/EditRecipeImagesView.h"

#include <utility>

#include "app/custom/CustomRecipePhotoPickerButton.h"
#include "platform/ui/RowEdits.h"

namespace ombri {

using namespace platform::ui;

namespace {

constexpr double kPictureSide = 120;

}  // namespace

EditRecipeImagesView::EditRecipeImagesView(Binding<std::vector<std::string>> imageFilenames,
                                           CustomRecipeImageGuard::Hold hold)
    : imageFilenames_(std::move(imageFilenames)), hold_(std::move(hold)) {}

View EditRecipeImagesView::body() {
  CustomRecipePhotoPickerButton add(CustomRecipePhotoPickerButton::Style::plus, appendingNames(),
                                    hold_);
  return List({Section("", {pictureRows()})})
      .editMode(Binding<bool>::constant(true))
      .navigationTitle("Photos", TitleDisplayMode::inlineTitle)
      .toolbar({{ToolbarPlacement::leading, Button("Done", [this] { dismiss(); })},
                {ToolbarPlacement::trailing, add.body()}});
}

View EditRecipeImagesView::pictureRows() const {
  // A copy taken once per build, and the row closures capture it, so identity and build read the
  // same names even if the binding changes later.
  const std::vector<std::string> names = imageFilenames_.get();
  if (names.empty()) return Text("No photos added").foregroundColor(Color::secondary);
  const Binding<std::vector<std::string>> list = imageFilenames_;
  return Rows(LazyRows{
                  .count = names.size(),
                  .identity = [names](std::size_t index) { return names.at(index); },
                  .build = [this, names](
                               std::size_t index) { return pictureRow(index, names.at(index)); }})
      .onDelete([list](std::vector<std::size_t> indices) {
        // Reads the binding afresh at the moment of the edit instead of the build-time snapshot,
        // then writes the whole edited list back in one set.
        auto names = list.get();
        removeRows(names, std::move(indices));
        list.set(std::move(names));
      })
      .onMove([list](std::vector<std::size_t> from, std::size_t to) {
        auto names = list.get();
        moveRows(names, std::move(from), to);
        list.set(std::move(names));
      });
}

View EditRecipeImagesView::pictureRow(std::size_t index, const std::string& name) const {
  return Image::file(name)
      .scaledToFit()
      .frame({.width = kPictureSide, .height = kPictureSide})
      .accessibilityLabel("Photo " + std::to_string(index + 1));
}

Binding<std::vector<std::string>> EditRecipeImagesView::appendingNames() const {
  // Reading always gives an empty list, so the picker never sees or rewrites the existing names. A
  // write is appended to the list as it is at that moment, so {A} followed by a written {B, C}
  // gives {A, B, C}.
  return {[] { return std::vector<std::string>(); },
          [list = imageFilenames_](std::vector<std::string> added) {
            auto names = list.get();
            names.insert(names.end(), added.begin(), added.end());
            list.set(std::move(names));
          }};
}

}  // namespace ombri
