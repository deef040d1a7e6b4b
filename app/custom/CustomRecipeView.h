// One of the user's custom recipes, shown like a catalogue recipe (RecipeView) with a menu to
// edit, duplicate or delete it. It looks the recipe up by id in the store on every frame, so an
// edit shows at once and a recipe removed elsewhere leaves an empty page.
//
//   Embed<CustomRecipeView>("custom", recipe.id())
#pragma once

#include <optional>
#include <string>

#include "app/custom/CustomRecipeDestinations.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/ui/Screen.h"

namespace ombri {

class CustomRecipeView : public platform::ui::Screen {
 public:
  explicit CustomRecipeView(
      std::string customRecipeId,
      CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared(),
      DataObserver& dataObserver = DataObserver::shared());

  platform::ui::View body() override;

 private:
  // The first custom recipe of that id in the store now.
  std::optional<CustomRecipe> foundRecipe() const;
  platform::ui::View editor(const CustomRecipeDestinations& destination);
  platform::ui::View detail(const CustomRecipe& recipe);
  platform::ui::View actionsMenu(const CustomRecipe& recipe);
  void duplicate(const CustomRecipe& recipe);
  void deleteRecipe();

  std::string customRecipeId_;
  CustomRecipesObserver& customRecipesObserver_;
  DataObserver& dataObserver_;
  bool isPresentingDeleteAlert_ = false;
  // The destination shown over the recipe: the toolkit's stack holds the root's destinations
  // only, so this screen shows its own in its place, without a back button, as a push would.
  std::optional<CustomRecipeDestinations> destination_;
};

}  // namespace ombri
