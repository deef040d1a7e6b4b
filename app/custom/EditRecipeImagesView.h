// The pictures editor of a draft recipe, shown in a sheet: its pictures in a list that is
// always editing, so each can be deleted or moved, and a plus button that adds more. Every
// change goes straight into the draft's list of names; files stay until the store's clean-up.
//
//   Embed<EditRecipeImagesView>("photos", imageFilenamesBinding(), hold)
#pragma once

#include <string>
#include <vector>

#include "core/CustomRecipeImageGuard.h"
#include "platform/ui/Screen.h"

namespace ombri {

class EditRecipeImagesView : public platform::ui::Screen {
 public:
  EditRecipeImagesView(platform::ui::Binding<std::vector<std::string>> imageFilenames,
                       CustomRecipeImageGuard::Hold hold);

  platform::ui::View body() override;

 private:
  platform::ui::View pictureRows() const;
  platform::ui::View pictureRow(std::size_t index, const std::string& name) const;
  // Reads as empty; a list written to it is appended to the draft's names.
  platform::ui::Binding<std::vector<std::string>> appendingNames() const;

  platform::ui::Binding<std::vector<std::string>> imageFilenames_;
  CustomRecipeImageGuard::Hold hold_;
};

}  // namespace ombri
