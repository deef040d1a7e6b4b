// What the custom recipe editor was opened for: a new recipe, or an existing one to change.
//
//   EditCustomRecipeView editor(EditCustomRecipeSource::newRecipe());
//   EditCustomRecipeView editor(EditCustomRecipeSource::existing(recipe));
#pragma once

#include <optional>
#include <utility>

#include "core/CustomRecipe.h"

namespace ombri {

class EditCustomRecipeSource {
 public:
  static EditCustomRecipeSource newRecipe() { return EditCustomRecipeSource(std::nullopt); }
  static EditCustomRecipeSource existing(CustomRecipe recipe) {
    return EditCustomRecipeSource(std::move(recipe));
  }

  bool isNew() const { return !existing_.has_value(); }
  // The recipe being edited; null for a new one.
  const CustomRecipe* existingRecipe() const { return existing_ ? &*existing_ : nullptr; }

  bool operator==(const EditCustomRecipeSource&) const = default;

 private:
  explicit EditCustomRecipeSource(std::optional<CustomRecipe> existing)
      : existing_(std::move(existing)) {}
  std::optional<CustomRecipe> existing_;
};

}  // namespace ombri
