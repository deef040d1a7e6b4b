// One row of the recipe list: the recipe's name, a coloured star when it is a favourite, a
// person for the user's own recipes, and a 40-point thumbnail of its "Feature Picture".
//
//   NavigationLink(RecipesViewDestination::recipe(r), RecipeRow{r, store}.body())
#pragma once

#include "core/DataObserver.h"
#include "core/FavoritesColor.h"
#include "core/Recipe.h"
#include "platform/ui/View.h"

namespace ombri {

// The side of the row's square thumbnail, in points.
inline constexpr double kRecipeThumbnailSide = 40;
inline constexpr double kRecipeThumbnailCornerRadius = 3;

struct RecipeRow {
  const Recipe& recipe;
  const DataObserver& dataObserver;

  platform::ui::View body() const;

 private:
  platform::ui::View favoriteStar() const;
  platform::ui::View thumbnail() const;
};

}  // namespace ombri
