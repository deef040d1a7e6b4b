/*
 * Builds one list row from left to right: the name, a flexible gap, a star when the recipe's id is
 * among the favourites, a person symbol for custom recipes, and a square thumbnail.
 */
#include "app/RecipeRow.h"

#include <algorithm>
#include <string>

#include "app/FavoritesColorStyle.h"

namespace ombri {

using namespace platform::ui;

View RecipeRow::body() const {
  std::string name(recipe.dict.value(ExcelHeader::Recipe).value_or(""));
  View person = recipe.isSourcedFromCustomRecipe
                    ? Image::symbol("person").foregroundColor(Color::primary)
                    : View();
  return HStack({Text(std::move(name)), Spacer(), favoriteStar(), person, thumbnail()});
}

View RecipeRow::favoriteStar() const {
  const std::string id = recipe.id();
  const auto& favorites = dataObserver.favorites.get();
  // A linear search through the favourites list; an id that is not there yields an empty view
  // where the star would be.
  if (std::find(favorites.begin(), favorites.end(), id) == favorites.end()) return View();
  return Image::symbol("star.fill").foregroundColor(systemColor(dataObserver.favoriteColor(id)));
}

View RecipeRow::thumbnail() const {
  const FrameSize square{.width = kRecipeThumbnailSide, .height = kRecipeThumbnailSide};
  auto address = recipe.featurePictureURL();
  View picture =
      address ? Image::url(address->absoluteString()).scaledToFill().frame(square) : View();
  // The filled square is always drawn, so a recipe with no feature picture still shows a tile of
  // the same size; any picture is overlaid on it and clipped to its rounded corners.
  return Rectangle(Color::quinarySystemFill)
      .frame(square)
      .overlay(picture)
      .clipShape({kRecipeThumbnailCornerRadius});
}

}  // namespace ombri
