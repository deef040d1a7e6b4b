// Where the custom recipe screen can go: the editor for the recipe it shows. Compared and
// hashed by every field of the carried recipe.
//
//   editing_ = CustomRecipeDestinations::editRecipe(found);
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "core/CustomRecipe.h"

namespace ombri {

class CustomRecipeDestinations {
 public:
  static CustomRecipeDestinations editRecipe(CustomRecipe recipe) {
    return CustomRecipeDestinations(std::move(recipe));
  }

  const CustomRecipe& recipe() const { return recipe_; }
  // Known by the recipe's id: editing it again is a new editor.
  std::string id() const { return "editRecipe-" + recipe_.id; }

  bool operator==(const CustomRecipeDestinations&) const = default;

 private:
  explicit CustomRecipeDestinations(CustomRecipe recipe) : recipe_(std::move(recipe)) {}
  CustomRecipe recipe_;
};

}  // namespace ombri

template <>
struct std::hash<ombri::CustomRecipeDestinations> {
  std::size_t operator()(const ombri::CustomRecipeDestinations& destination) const {
    return std::hash<ombri::CustomRecipe>{}(destination.recipe());
  }
};
