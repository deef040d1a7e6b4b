// The form in which the user writes a new custom recipe or changes one: name, pictures, camera
// generation and every setting of that generation. It works on a private draft and writes it to
// the custom recipe store only on "Save"; "Cancel" drops it. While it is open, the pictures its
// draft holds are spared by the store's clean-up.
//
//   NavigationStack(Embed<EditCustomRecipeView>("editor", EditCustomRecipeSource::newRecipe()))
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/custom/EditCustomRecipeSource.h"
#include "core/CustomRecipeImageGuard.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/ui/Screen.h"

namespace ombri {

class EditCustomRecipeView : public platform::ui::Screen {
 public:
  // `onDismiss` closes the editor where its caller shows it; without one it closes the sheet or
  // page it sits in.
  explicit EditCustomRecipeView(
      EditCustomRecipeSource source, std::function<void()> onDismiss = {},
      CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared(),
      DataObserver& dataObserver = DataObserver::shared());

  platform::ui::View body() override;

  const CustomRecipe& draftRecipe() const { return draftRecipe_; }

 private:
  // Parts of the form, top to bottom.
  platform::ui::View nameSection();
  platform::ui::View photosSection();
  platform::ui::View thumbnailStrip();
  platform::ui::View cameraSection();
  platform::ui::View settingSection(ExcelHeader header);
  platform::ui::View fieldControl(ExcelHeader header);
  platform::ui::View optionsField(ExcelHeader header, const std::vector<std::string>& options);
  std::vector<platform::ui::ToolbarItem> toolbarItems();
  platform::ui::View photosSheet();

  // The draft's value of a setting: its stored text, or empty; every edit stores the text.
  platform::ui::Binding<std::string> settingBinding(ExcelHeader header);
  // The draft's picture names, safe to use after the editor ends (a pick may finish later).
  platform::ui::Binding<std::vector<std::string>> imageFilenamesBinding();

  void loadDraft();
  // Sets "Color or B&W" from the Effect and the generation's "B&W Effects" list.
  void applyColorOrBW();
  void save();
  void close();

  EditCustomRecipeSource source_;
  std::function<void()> onDismiss_;
  CustomRecipesObserver& customRecipesObserver_;
  DataObserver& dataObserver_;
  CustomRecipe draftRecipe_;
  bool isPresentingEditImages_ = false;
  CustomRecipeImageGuard::Hold hold_ = CustomRecipesObserver::holdDraftPictures();
  // Ends with the editor, telling late picture deliveries to go nowhere.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace ombri
