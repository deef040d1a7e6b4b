/*
 * Maps a destination to the embedded screen shown for it. The recipe case is checked first, then
 * the Random case, and anything else falls through to the gallery.
 */
#include "app/root/DestinationView.h"

#include <functional>
#include <string>
#include <variant>

#include "app/custom/CustomRecipeView.h"
#include "app/detail/RecipeView.h"
#include "app/gallery/RecipesGalleryView.h"
#include "app/random/RandomRecipeView.h"

namespace ombri {

using namespace platform::ui;

View destinationView(const RecipesViewDestination& destination, DataObserver& dataObserver,
                     CustomRecipesObserver& customRecipesObserver, std::size_t galleryVisit) {
  if (const Recipe* recipe = destination.recipeValue()) {
    if (recipe->isSourcedFromCustomRecipe) {
      // A converted custom recipe is handed over by its id together with the custom store, not as
      // the converted value.
      return Embed<CustomRecipeView>("custom", recipe->id(), std::ref(customRecipesObserver),
                                     std::ref(dataObserver));
    }
    return Embed<RecipeView>("recipe", *recipe, std::ref(dataObserver));
  }
  if (std::holds_alternative<RecipesViewDestination::Random>(destination.payload())) {
    return Embed<RandomRecipeView>("random", std::ref(dataObserver),
                                   std::ref(customRecipesObserver));
  }
  // The key carries the visit count, so each increment in showGallery gives a different key, e.g.
  // "gallery-1" then "gallery-2".
  return Embed<RecipesGalleryView>("gallery-" + std::to_string(galleryVisit),
                                   std::ref(dataObserver));
}

}  // namespace ombri
