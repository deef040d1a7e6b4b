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

#include "app/RecipesViewDestination.h"
#include "app/SheetChoice.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/RecipeListCache.h"
#include "platform/ui/Screen.h"

namespace ombri {

// Seconds between attempts to open a requested recipe while no recipe is known yet.
inline constexpr double kOpenRecipeRetrySeconds = 1.0;

// The screen shown for a destination, in either layout, over the given stores. Each gallery
// visit is a screen of its own.
platform::ui::View destinationView(
    const RecipesViewDestination& destination, DataObserver& dataObserver = DataObserver::shared(),
    CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared(),
    std::size_t galleryVisit = 0);

class RecipesView : public platform::ui::Screen {
 public:
  // The app uses the shared stores; tests hand in stores of their own.
  explicit RecipesView(
      DataObserver& dataObserver = DataObserver::shared(),
      CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared());

  platform::ui::View body() override;

  // Shows the recipe whose "Recipe ID" is `id` (catalogue first, then custom recipes); retries
  // after a second while no recipe is known at all; drops an id that matches nothing.
  void openRecipe(const std::string& id);
  void showRandomRecipe();
  void showGallery();

  const std::vector<RecipesViewDestination>& navigationPath() const { return navigationPath_; }
  const std::optional<RecipesViewDestination>& recipesViewDestination() const {
    return recipesViewDestination_;
  }
  const std::optional<SheetChoice>& sheetChoice() const { return sheetChoice_; }

 private:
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
  // The list's order, kept between frames.
  RecipeListCache listCache_;
};

}  // namespace ombri
