// The root screen: the recipe list with its search field, toolbar and sheets, in a navigation
// stack on narrow windows and a split view on wide ones. It alone answers requests to open a
// recipe by id (deep links, new custom recipes) and keeps both layouts' state in step.
//
//   Window window([] { return std::make_unique<ombri::RecipesView>(); });
//   openRecipeRequests().send("A01");   // the root shows recipe A01 when it is known
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/root/RecipesViewDestination.h"
#include "app/root/SheetChoice.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/RecipeListCache.h"
#include "platform/ui/Screen.h"

namespace ombri {

class RecipesView : public platform::ui::Screen {
 public:
  // The app uses the shared stores; tests hand in stores of their own.
  explicit RecipesView(
      DataObserver& dataObserver = DataObserver::shared(),
      CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared());

  platform::ui::View body() override;

  // Shows the recipe whose "Recipe ID" is `id` (catalogue first, then custom recipes). Until
  // both stores have loaded once the id waits, in order with any others, and is opened then;
  // an id matching nothing once they have is dropped with a log line.
  void openRecipe(const std::string& id);
  void showRandomRecipe();
  void showGallery();

  const std::vector<RecipesViewDestination>& navigationPath() const { return navigationPath_; }
  const std::optional<RecipesViewDestination>& recipesViewDestination() const {
    return recipesViewDestination_;
  }
  const std::optional<SheetChoice>& sheetChoice() const { return sheetChoice_; }

 private:
  // True once the catalogue holds recipes or its first load has ended, and the custom recipes
  // have loaded: only then can an id be said to match nothing.
  bool storesHaveLoaded() const;
  void openPendingRecipes();
  void openKnownRecipe(const std::string& id);
  platform::ui::View compactLayout();
  platform::ui::View splitLayout();
  platform::ui::View listPage();
  std::vector<platform::ui::ToolbarItem> toolbarItems();
  platform::ui::View moreMenu();
  platform::ui::View presentingSheets(platform::ui::View content);
  platform::ui::View sheetContent(SheetChoice choice);
  platform::ui::Binding<std::string> searchText();
  platform::ui::Binding<std::string> recipeSortBinding();
  // Empties the stack, pushes `destination` and shows it in the detail column as well.
  void show(const RecipesViewDestination& destination,
            const RecipesViewDestination& detailDestination);
  void observeStores();
  void loadStores();

  DataObserver& dataObserver_;
  CustomRecipesObserver& customRecipesObserver_;
  std::string recipeSort_;
  std::optional<RecipesViewDestination> recipesViewDestination_;
  std::optional<SheetChoice> sheetChoice_;
  std::vector<RecipesViewDestination> navigationPath_;
  std::size_t galleryVisits_ = 0;
  // Ids asked for before the stores had loaded, oldest first.
  std::vector<std::string> pendingRecipeIds_;
  // Set by the first outcome of a catalogue download, which ends its first load even when it
  // brought no recipes.
  bool catalogueLoadEnded_ = false;
  // The list's order, kept between frames.
  RecipeListCache listCache_;
};

}  // namespace ombri
