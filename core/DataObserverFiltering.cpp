// The catalogue store's filter persistence and list derivations; the derivations themselves
// live in RecipeListing.
#include <string>
#include <utility>
#include <vector>

#include "core/DataObserver.h"
#include "core/PreferenceKeys.h"
#include "core/RecipeFilterCoding.h"
#include "core/RecipeListing.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"

namespace ombri {
namespace {

// When `reversed` is true, names are ordered Z to A.
NameOrder nameOrder(bool reversed) {
  return reversed ? NameOrder::descending : NameOrder::ascending;
}

}  // namespace

// Missing bytes give defaultFilter with no log line. Undecodable bytes give defaultFilter after
// logging the decoder's error. A decoded filter is logged with its description.
RecipeFilter DataObserver::loadStoredFilter() {
  const std::optional<std::string> bytes =
      platform::defaults::Defaults::standard()->data(preference_keys::filter);
  if (!bytes) return defaultFilter;
  auto decoded = decodeRecipeFilter(*bytes);
  if (!decoded) {
    platform::log::write(decoded.error().description);
    return defaultFilter;
  }
  platform::log::write("Loaded: " + description(*decoded));
  return std::move(*decoded);
}

void DataObserver::setFilter(RecipeFilter newFilter) {
  // The filter is shown before it is encoded or stored. On either failure the screen keeps the new
  // filter while storage keeps the older one.
  filter.set(newFilter);
  platform::log::write(description(newFilter));
  auto encoded = encodeRecipeFilter(newFilter);
  if (!encoded) {
    platform::log::write(encoded.error().description);
    return;
  }
  auto stored = platform::defaults::Defaults::standard()->set(
      preference_keys::filter,
      platform::defaults::Value(platform::defaults::Bytes{std::move(*encoded)}));
  // Re-reading after a failed write would put the older stored filter back on screen.
  if (!stored) {
    platform::log::write(stored.error().description);
    return;
  }
  // The re-read makes the shown filter exactly what decodes from storage.
  filter.set(loadStoredFilter());
}

std::vector<Recipe> DataObserver::filteredRecipes(const std::vector<Recipe>& recipeList,
                                                  bool reversed) const {
  // A listing is built from the current observable values on every call. The list to filter is
  // passed separately, so it can be any list of recipes.
  const RecipeListing listing(recipes.get(), favorites.get(), favoritesColors.get(), filter.get());
  return listing.filteredRecipes(recipeList, nameOrder(reversed));
}

std::vector<Recipe> DataObserver::recipesInCollection(const std::string& collection,
                                                      bool reversed) const {
  const RecipeListing listing(recipes.get(), favorites.get(), favoritesColors.get(), filter.get());
  return listing.recipesInCollection(collection, nameOrder(reversed));
}

std::vector<std::string> DataObserver::availableCameras() const {
  // No favourites or colours are given, so these lists depend only on the catalogue recipes and
  // the filter.
  return RecipeListing(recipes.get(), {}, {}, filter.get()).availableCameras();
}

std::vector<std::string> DataObserver::availableCollections() const {
  return RecipeListing(recipes.get(), {}, {}, filter.get()).availableCollections();
}

std::vector<std::string> DataObserver::availableEffects() const {
  return RecipeListing(recipes.get(), {}, {}, filter.get()).availableEffects();
}

std::vector<std::string> DataObserver::effectsForCamera(const std::string& camera) const {
  return RecipeListing(recipes.get(), {}, {}, filter.get()).effectsForCamera(camera);
}

}  // namespace ombri
