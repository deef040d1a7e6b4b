// A recipe's colour group, keyed by the recipe's identity. Its stored JSON form is in
// FavoritesColorPairCoding.h.
#pragma once

#include <string>

#include "core/FavoritesColor.h"

namespace ombri {

struct FavoritesColorPair {
  std::string recipeId;
  FavoritesColor color = FavoritesColor::yellow;

  bool operator==(const FavoritesColorPair& other) const = default;
};

}  // namespace ombri
