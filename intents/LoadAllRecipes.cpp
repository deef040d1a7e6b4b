#include "intents/LoadAllRecipes.h"

#include <utility>

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"

namespace ombri {

std::vector<Recipe> loadAllRecipes() {
  std::vector<Recipe> pool = DataObserver::loadStoredCatalogue().recipes;
  // The static reader leaves the process-wide store's published list alone.
  for (const CustomRecipe& custom : CustomRecipesObserver::loadStoredCustomRecipes()) {
    pool.push_back(custom.asRecipe());
  }
  return pool;
}

}  // namespace ombri
