// The small record a widget shows for one recipe: its name and id, a JPEG thumbnail of its
// picture (may be empty) and the recipe it was made from, carried along but not shown.
#pragma once

#include <string>

#include "core/Recipe.h"

namespace ombri {

struct WidgetRecipe {
  std::string name;
  std::string id;
  std::string imageData;  // JPEG bytes; empty when there is no picture
  Recipe fullRecipe;
  bool operator==(const WidgetRecipe&) const = default;
};

}  // namespace ombri
