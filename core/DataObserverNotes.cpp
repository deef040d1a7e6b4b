// The user's note on a recipe, one key per recipe in the app's own preferences.
#include <string>

#include "core/DataObserver.h"
#include "core/PreferenceKeys.h"
#include "core/SharedContainer.h"

namespace ombri {

std::string DataObserver::recipeNote(std::string_view recipeId) {
  return standardDefaults()->string(preference_keys::noteKey(recipeId)).value_or("");
}

void DataObserver::setRecipeNote(std::string_view note, std::string_view recipeId) {
  platform::defaults::logIfFailed(
      standardDefaults()->set(preference_keys::noteKey(recipeId), std::string(note)));
}

}  // namespace ombri
