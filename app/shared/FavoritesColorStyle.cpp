/*
 * Maps each favourites colour to the platform colour of the same name.
 */
#include "app/shared/FavoritesColorStyle.h"

namespace ombri {

using platform::ui::Color;

Color systemColor(FavoritesColor color) {
  switch (color) {
    case FavoritesColor::yellow:
      return Color::yellow;
    case FavoritesColor::red:
      return Color::red;
    case FavoritesColor::green:
      return Color::green;
    case FavoritesColor::blue:
      return Color::blue;
    case FavoritesColor::purple:
      return Color::purple;
  }
  // Reached only for a value outside the named cases; it falls back to yellow.
  return Color::yellow;
}

}  // namespace ombri
