/*
 * Reads and writes the list's sort choice in the standard defaults under kRecipeSortKey, and tells
 * whether a choice reverses the name order.
 */
#include "app/list/RecipeSort.h"

#include "core/SharedContainer.h"
#include "platform/log/Log.h"

namespace ombri {

std::string loadRecipeSort() {
  auto stored = standardDefaults()->string(kRecipeSortKey);
  return stored ? *stored : std::string(kRecipeSortByName);
}

void saveRecipeSort(const std::string& sort) {
  auto saved = standardDefaults()->set(kRecipeSortKey, platform::defaults::Value(sort));
  if (!saved) {
    platform::log::write("Could not save the recipe sort: " + saved.error().description);
  }
}

bool isReversedRecipeSort(std::string_view sort) { return sort == kRecipeSortByNameReverse; }

}  // namespace ombri
