// One row of the recipe list: the recipe's name, a coloured star when it is a favourite, a
// person for the user's own recipes, and a 40-point thumbnail of its "Feature Picture" (a web
// address, or for a custom recipe a file in the custom recipe pictures folder).
//
//   NavigationLink(RecipesViewDestination::recipe(r), RecipeRow{r, store}.body())
#pragma once

#include <optional>

#include "core/DataObserver.h"
#include "core/FavoritesColor.h"
#include "core/Recipe.h"
#include "core/RecipeListCache.h"
#include "platform/ui/View.h"

namespace ombri {

// The side of the row's square thumbnail, in points.
inline constexpr double kRecipeThumbnailSide = 40;
inline constexpr double kRecipeThumbnailCornerRadius = 3;

struct RecipeRow {
  const Recipe& recipe;
  const DataObserver& dataObserver;
  // The list's content, whose favourite colours a row reads in constant time; without it the
  // row looks through the store's favourites.
  const RecipeListCache::Content* listContent = nullptr;

  platform::ui::View body() const;

 private:
  platform::ui::View favoriteStar() const;
  platform::ui::View thumbnail() const;
  // Nothing when only the fill shows.
  std::optional<platform::ui::View> thumbnailPicture() const;
};

}  // namespace ombri
