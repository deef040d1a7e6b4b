/*
 * Lays out one list row as name, favourite star, person mark and thumbnail. The star takes its
 * colour from the list content when one is given, and otherwise from the store. The thumbnail
 * tries the recipe's web feature picture first, then a custom recipe's own picture file, and
 * otherwise shows only the fill.
 */
#include "app/list/RecipeRow.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/shared/CustomPictureName.h"
#include "app/shared/FavoritesColorStyle.h"
#include "core/LocaleText.h"
#include "platform/url/Url.h"

namespace ombri {

using namespace platform::ui;

View RecipeRow::body() const {
  // A recipe with no Recipe cell shows an empty name.
  std::string name(recipe.dict.value(ExcelHeader::Recipe).value_or(""));
  View person = recipe.isSourcedFromCustomRecipe
                    ? Image::symbol("person").foregroundColor(Color::primary)
                    : View();
  return HStack({Text(std::move(name)), Spacer(), favoriteStar(), person, thumbnail()});
}

View RecipeRow::favoriteStar() const {
  const std::string id = recipe.id();
  std::optional<FavoritesColor> color;
  if (listContent) {
    // With list content its answer alone decides; otherwise the id is searched linearly in the
    // store's favourites before the colour is asked for.
    color = listContent->favoriteColorOf(id);
  } else if (const auto& favorites = dataObserver.favorites.get();
             std::find(favorites.begin(), favorites.end(), id) != favorites.end()) {
    color = dataObserver.favoriteColor(id);
  }
  if (!color) return View();
  return Image::symbol("star.fill").foregroundColor(systemColor(*color));
}

View RecipeRow::thumbnail() const {
  const FrameSize square{.width = kRecipeThumbnailSide, .height = kRecipeThumbnailSide};
  std::optional<View> picture = thumbnailPicture();
  // The fill is always drawn under the picture, so rows without a picture keep the same 40-point
  // square.
  return Rectangle(Color::quinarySystemFill)
      .frame(square)
      .overlay(picture ? picture->scaledToFill().frame(square) : View())
      .clipShape({kRecipeThumbnailCornerRadius});
}

// Web pictures come through the image cache; a custom recipe's own picture is a file of the
// pictures folder, served by name. Anything else shows the fill alone.
std::optional<View> RecipeRow::thumbnailPicture() const {
  // A web address wins even for a custom recipe.
  if (auto address = recipe.featurePictureURL()) return Image::url(address->absoluteString());
  if (!recipe.isSourcedFromCustomRecipe) return std::nullopt;
  auto cell = recipe.dict.value(ExcelHeader::FeaturePicture);
  // The cell is trimmed of spaces and line breaks before parsing; a cell that does not parse, or
  // gives no picture name, leaves only the fill.
  auto address =
      cell ? platform::url::Url::parse(trimmingWhiteSpaceAndLineBreaks(*cell)) : std::nullopt;
  auto name = address ? customPictureName(*address) : std::nullopt;
  if (!name) return std::nullopt;
  return Image::file(std::move(*name));
}

}  // namespace ombri
