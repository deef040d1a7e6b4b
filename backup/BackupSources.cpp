/*
 * Reads favourites, their colours and custom recipes from each store's copy on disk rather than
 * from its fields in memory.
 */
#include "backup/BackupSources.h"

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"

namespace ombri {

BackupSources BackupSources::stored() {
  return {.favorites = DataObserver::loadStoredFavorites(),
          .favoriteColors = DataObserver::loadStoredFavoriteColors(),
          .customRecipes = CustomRecipesObserver::loadStoredCustomRecipes()};
}

}  // namespace ombri
