/*
 * Shows one custom recipe, found by id in the observed store, or the edit form in its place while
 * an edit destination is set. The constructor observes the store's list, so each change runs body
 * again and the recipe is looked up afresh. The menu's Edit sets `destination_`, and the editor's
 * close callback clears it to return to the detail.
 */
#include "app/custom/CustomRecipeView.h"

#include <functional>
#include <utility>

#include "app/custom/EditCustomRecipeView.h"
#include "app/detail/RecipeView.h"

namespace ombri {

using namespace platform::ui;

CustomRecipeView::CustomRecipeView(std::string customRecipeId,
                                   CustomRecipesObserver& customRecipesObserver,
                                   DataObserver& dataObserver)
    : customRecipeId_(std::move(customRecipeId)),
      customRecipesObserver_(customRecipesObserver),
      dataObserver_(dataObserver) {
  // Without this observation, body would not run again on store changes, and edits or deletions
  // made elsewhere would not show.
  observe(customRecipesObserver_.customRecipes);
}

View CustomRecipeView::body() {
  // The editor stays open even when its recipe goes meanwhile; its Save then changes nothing.
  if (destination_) return editor(*destination_);
  auto recipe = foundRecipe();
  if (!recipe) return View();
  return detail(*recipe)
      .toolbar({{ToolbarPlacement::trailing, actionsMenu(*recipe)}})
      .alert("Delete this recipe?", bind(isPresentingDeleteAlert_),
             {{"Cancel", nullptr, ButtonRole::cancel},
              {"Delete", [this] { deleteRecipe(); }, ButtonRole::destructive}},
             "Deleted recipes cannot be restored.");
}

// A linear scan that returns a copy: with duplicate ids the first one wins, and an empty list
// yields none.
std::optional<CustomRecipe> CustomRecipeView::foundRecipe() const {
  for (const CustomRecipe& recipe : customRecipesObserver_.customRecipes.get()) {
    if (recipe.id == customRecipeId_) return recipe;
  }
  return std::nullopt;
}

View CustomRecipeView::editor(const CustomRecipeDestinations& destination) {
  std::function<void()> close = [this] { destination_.reset(); };
  return Embed<EditCustomRecipeView>(destination.id(),
                                     EditCustomRecipeSource::existing(destination.recipe()), close,
                                     std::ref(customRecipesObserver_), std::ref(dataObserver_));
}

// The detail screen takes its recipe once; a changed recipe is a new screen of its own.
View CustomRecipeView::detail(const CustomRecipe& recipe) {
  // The embed key hashes every field of the recipe, so any edit gives a new key and RecipeView is
  // built afresh with the new values.
  return Embed<RecipeView>("recipe-" + std::to_string(std::hash<CustomRecipe>{}(recipe)),
                           recipe.asRecipe(), std::ref(dataObserver_));
}

View CustomRecipeView::actionsMenu(const CustomRecipe& recipe) {
  return Menu(
      Image::symbol("ellipsis").accessibilityLabel("Recipe Actions"),
      {Button(Label("Edit", "pencil"),
              [this, recipe] { destination_ = CustomRecipeDestinations::editRecipe(recipe); }),
       Button(Label("Duplicate", "document.on.document"), [this, recipe] { duplicate(recipe); }),
       Divider(), Button(Label("Delete", "trash"), [this] { isPresentingDeleteAlert_ = true; })});
}

void CustomRecipeView::duplicate(const CustomRecipe& recipe) {
  customRecipesObserver_.duplicateCustomRecipe(recipe);
  dismiss();
}

void CustomRecipeView::deleteRecipe() {
  // Dismisses first, then deletes: a page left open would find no recipe and show an empty view.
  dismiss();
  customRecipesObserver_.deleteCustomRecipe(customRecipeId_);
}

}  // namespace ombri
