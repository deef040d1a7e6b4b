/*
 * The constructor subscribes to the stores, to open-recipe requests and to catalogue refresh
 * events. body() picks the stack or the split layout by horizontal size class, wraps it with the
 * sheets and loads the stores when it appears. An id asked for early waits in pendingRecipeIds_.
 * It is drained by openPendingRecipes whenever the recipes, the custom recipes or a catalogue
 * refresh report in and storesHaveLoaded() holds. Every navigation goes through show(), which sets
 * navigationPath_ and recipesViewDestination_ together so both layouts agree.
 */
#include "app/root/RecipesView.h"

#include <functional>
#include <memory>
#include <utility>

#include "app/custom/EditCustomRecipeView.h"
#include "app/list/FilterView.h"
#include "app/list/RecipeListView.h"
#include "app/list/RecipeSort.h"
#include "app/root/DestinationView.h"
#include "app/root/OpenRecipeRequests.h"
#include "app/settings/SettingsView.h"
#include "core/CatalogueRefreshEvent.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/Uuid.h"
#include "platform/log/Log.h"

namespace ombri {

using namespace platform::ui;
using platform::dispatch::MainQueue;

RecipesView::RecipesView(DataObserver& dataObserver, CustomRecipesObserver& customRecipesObserver)
    : dataObserver_(dataObserver),
      customRecipesObserver_(customRecipesObserver),
      recipeSort_(loadRecipeSort()) {
  observeStores();
  observe(openRecipeRequests(), [this](const std::string& id) { openRecipe(id); });
  // The flag is set even when a refresh brought no recipes, so an empty catalogue still lets
  // waiting ids be resolved, or dropped with a log line.
  observe(catalogueRefreshEvents(), [this] {
    catalogueLoadEnded_ = true;
    openPendingRecipes();
  });
}

void RecipesView::observeStores() {
  // The recipes and the custom recipes both try to drain waiting ids, because either store may be
  // the last to finish loading.
  observe(dataObserver_.recipes, [this] { openPendingRecipes(); });
  observe(dataObserver_.favorites);
  observe(dataObserver_.favoritesColors);
  observe(dataObserver_.filter);
  observe(customRecipesObserver_.customRecipes, [this] { openPendingRecipes(); });
}

void RecipesView::loadStores() {
  dataObserver_.loadData();
  customRecipesObserver_.loadCustomRecipes();
}

View RecipesView::body() {
  bool isCompact = environment().horizontalSizeClass == SizeClass::compact;
  View layout = isCompact ? compactLayout() : splitLayout();
  // Loading only starts on appear; its results reach openPendingRecipes through the observers
  // registered in the constructor.
  return presentingSheets(std::move(layout)).onAppear([this] { loadStores(); });
}

View RecipesView::compactLayout() {
  return NavigationStack<RecipesViewDestination>(
      bind(navigationPath_), listPage(), [this](const RecipesViewDestination& destination) {
        return destinationView(destination, dataObserver_, customRecipesObserver_, galleryVisits_);
      });
}

View RecipesView::splitLayout() {
  return NavigationSplitView<RecipesViewDestination>(
      listPage(), bind(recipesViewDestination_),
      [this](const std::optional<RecipesViewDestination>& destination) {
        // With no selection, the detail column shows a placeholder text instead of a destination
        // screen.
        return destination ? destinationView(*destination, dataObserver_, customRecipesObserver_,
                                             galleryVisits_)
                           : Text("Select a Recipe").foregroundColor(Color::secondary);
      });
}

View RecipesView::listPage() {
  RecipeListView list{dataObserver_, customRecipesObserver_, recipeSort_, listCache_,
                      [this] { sheetChoice_ = SheetChoice::filter; }};
  return list.body().navigationTitle("Recipes").searchable(searchText()).toolbar(toolbarItems());
}

std::vector<ToolbarItem> RecipesView::toolbarItems() {
  return {
      {ToolbarPlacement::leading,
       Button(
           Image::symbol("gearshape").imageScale(ImageScale::large).accessibilityLabel("Settings"),
           [this] { sheetChoice_ = SheetChoice::settings; })},
      {ToolbarPlacement::trailing, Button(Image::symbol("shuffle").accessibilityLabel("Shuffle"),
                                          [this] { showRandomRecipe(); })},
      {ToolbarPlacement::trailing, moreMenu()},
  };
}

View RecipesView::moreMenu() {
  return Menu(
      Image::symbol("ellipsis.circle").imageScale(ImageScale::large).accessibilityLabel("More"),
      {Picker("Sort", recipeSortBinding(),
              {{"Name A-Z", std::string(kRecipeSortByName), ""},
               {"Name Z-A", std::string(kRecipeSortByNameReverse), ""}}),
       Divider(), Button(Label("Discover Recipes", "binoculars"), [this] { showGallery(); }),
       Divider(), Button(Label("New Custom Recipe", "plus"), [this] {
         sheetChoice_ = SheetChoice::newRecipe;
       })});
}

View RecipesView::presentingSheets(View content) {
  return content.sheet<SheetChoice>(
      bind(sheetChoice_), [this](const SheetChoice& choice) { return sheetContent(choice); });
}

View RecipesView::sheetContent(SheetChoice choice) {
  switch (choice) {
    case SheetChoice::settings:
      return Embed("settings", [this]() -> std::unique_ptr<Screen> {
        return std::make_unique<SettingsView>(dataObserver_, customRecipesObserver_);
      });
    case SheetChoice::filter:
      return Embed<FilterView>("filter", std::ref(dataObserver_));
    case SheetChoice::newRecipe:
      // The editor gets an empty callback and its own navigation stack inside the sheet.
      return NavigationStack(Embed<EditCustomRecipeView>(
          "editor", EditCustomRecipeSource::newRecipe(), std::function<void()>(),
          std::ref(customRecipesObserver_), std::ref(dataObserver_)));
  }
  // Reached only for a value outside the enum's three cases.
  return View();
}

Binding<std::string> RecipesView::searchText() {
  // The setter holds the store weakly, so text that arrives after the store is gone is dropped.
  return {[this] { return dataObserver_.filter->searchQuery; },
          [weak = dataObserver_.weak_from_this()](std::string text) {
            // Assigned on a later turn of the main queue, as typing into the field does.
            MainQueue::shared().async([weak, text = std::move(text)]() mutable {
              auto store = weak.lock();
              if (!store) return;
              // The whole filter is copied, only its query is changed and it is written back as
              // one value, so the other filter fields are kept.
              RecipeFilter filter = store->filter.get();
              filter.searchQuery = std::move(text);
              store->filter.set(std::move(filter));
            });
          }};
}

Binding<std::string> RecipesView::recipeSortBinding() {
  return {[this] { return recipeSort_; },
          [this](std::string sort) {
            // The choice is saved before the member changes, so the stored order and the shown
            // order match after each pick.
            saveRecipeSort(sort);
            recipeSort_ = std::move(sort);
          }};
}

void RecipesView::openRecipe(const std::string& id) {
  // Retrying every second until something is known would never end for a catalogue that
  // cannot load, and would drop a catalogue id while only custom recipes are known.
  if (!storesHaveLoaded()) {
    // Ids queue in arrival order and are opened in that order later.
    pendingRecipeIds_.push_back(id);
    return;
  }
  openKnownRecipe(id);
}

bool RecipesView::storesHaveLoaded() const {
  // A non-empty catalogue counts as loaded even before its first load has ended, e.g. when recipes
  // are already present.
  bool catalogueLoaded = catalogueLoadEnded_ || !dataObserver_.recipes->empty();
  bool customLoaded =
      customRecipesObserver_.hasLoaded() || !customRecipesObserver_.customRecipes->empty();
  return catalogueLoaded && customLoaded;
}

void RecipesView::openPendingRecipes() {
  if (pendingRecipeIds_.empty() || !storesHaveLoaded()) return;
  // The queue is taken and left empty before any id is opened, so a later drain cannot open the
  // same ids a second time.
  std::vector<std::string> ids = std::exchange(pendingRecipeIds_, {});
  for (const std::string& id : ids) openKnownRecipe(id);
}

void RecipesView::openKnownRecipe(const std::string& id) {
  const auto& catalogue = dataObserver_.recipes.get();
  const auto& custom = customRecipesObserver_.customRecipes.get();
  // The catalogue first, so its recipe wins over a custom recipe with the same id.
  std::optional<Recipe> match;
  for (const auto& recipe : catalogue) {
    if (recipe.id() == id) {
      match = recipe;
      break;
    }
  }
  // The loop condition stops the custom search once the catalogue has matched; each custom recipe
  // is converted before its id is compared.
  for (auto it = custom.begin(); !match && it != custom.end(); ++it) {
    if (Recipe converted = it->asRecipe(); converted.id() == id) match = std::move(converted);
  }
  if (!match) {
    platform::log::write("No recipe has the id " + platform::log::quoted(id) +
                         "; the request to open it was dropped.");
    return;
  }
  // Occurrence 0 is the first recipe with that id, which is the one a link opens.
  auto destination = RecipesViewDestination::recipe(std::move(*match));
  // The same destination goes to the stack and to the detail column.
  show(destination, destination);
}

void RecipesView::showRandomRecipe() {
  // Two separate calls give the stack and the detail column a token each.
  show(RecipesViewDestination::random(platform::files::uuidString()),
       RecipesViewDestination::random(platform::files::uuidString()));
}

void RecipesView::showGallery() {
  ++galleryVisits_;  // a new gallery screen, with a new order, even over the one shown
  show(RecipesViewDestination::gallery(), RecipesViewDestination::gallery());
}

void RecipesView::show(const RecipesViewDestination& destination,
                       const RecipesViewDestination& detailDestination) {
  // Clearing before pushing leaves the stack holding exactly one destination.
  navigationPath_.clear();
  navigationPath_.push_back(destination);
  recipesViewDestination_ = detailDestination;
  // The members changed above are not bindings the toolkit sees being set, so a render is asked
  // for explicitly.
  setNeedsRender();
}

}  // namespace ombri
