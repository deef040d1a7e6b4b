// The button that opens the browser's photo chooser for a custom recipe: every photo picked
// becomes a picture file (CustomRecipePhotoImport) whose name is appended to the bound list, in
// the order chosen, even after the button has left the screen.
//
//   CustomRecipePhotoPickerButton(CustomRecipePhotoPickerButton::Style::largeButton,
//                                 imageFilenamesBinding(), hold).body()
#pragma once

#include <string>
#include <vector>

#include "core/CustomRecipeImageGuard.h"
#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

namespace ombri {

class CustomRecipePhotoPickerButton {
 public:
  // `plus`: a plus symbol for a toolbar; `largeButton`: a wide tile with a photo symbol.
  enum class Style { plus, largeButton };

  // `imageFilenames` must stay safe to use after its screen ends (the pick may finish later);
  // `hold` keeps the new pictures from the store's clean-up while the editor is open.
  CustomRecipePhotoPickerButton(Style style,
                                platform::ui::Binding<std::vector<std::string>> imageFilenames,
                                CustomRecipeImageGuard::Hold hold);

  platform::ui::View body() const;

 private:
  platform::ui::View label() const;

  Style style_;
  platform::ui::Binding<std::vector<std::string>> imageFilenames_;
  CustomRecipeImageGuard::Hold hold_;
};

}  // namespace ombri
