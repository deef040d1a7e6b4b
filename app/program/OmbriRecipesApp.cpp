#include "app/program/OmbriRecipesApp.h"

#include <memory>

#include "app/random/BundledPlaceholder.h"
#include "app/root/OpenRecipeRequests.h"
#include "app/root/RecipesView.h"
#include "core/CatalogueRefreshEvent.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/ImageCacheSetup.h"

namespace ombri {
namespace {

// Runs before the window member is built, so that no window exists before the cache is set up.
platform::ui::ScreenFactory afterImageCacheSetUp(platform::ui::ScreenFactory rootFactory) {
  setUpImageCache();
  storePlaceholderPicture();
  return rootFactory;
}

}  // namespace

OmbriRecipesApp::OmbriRecipesApp()
    : window_(afterImageCacheSetUp([] { return std::make_unique<RecipesView>(); })) {
  observeStores();
}

void OmbriRecipesApp::openURL(const platform::url::Url& url) {
  handleOpenURL(url.absoluteString());
}

void OmbriRecipesApp::observeStores() {
  platform::ui::Window& window = window_;
  auto render = [&window] { window.setNeedsRender(); };
  DataObserver& data = DataObserver::shared();
  subscriptions_.push_back(data.recipes.observeChanges(render));
  subscriptions_.push_back(data.favorites.observeChanges(render));
  subscriptions_.push_back(data.favoritesColors.observeChanges(render));
  subscriptions_.push_back(data.filter.observeChanges(render));
  subscriptions_.push_back(data.customRecipeOptions.observeChanges(render));
  subscriptions_.push_back(CustomRecipesObserver::shared().customRecipes.observeChanges(render));
  // Outcomes come on the HTTP client's thread; setNeedsRender is safe from any thread.
  subscriptions_.push_back(
      catalogueRefreshEvents().subscribe([render](const CatalogueRefreshEvent&) { render(); }));
}

}  // namespace ombri
