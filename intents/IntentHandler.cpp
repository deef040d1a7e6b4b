/*
 * Answers every intent with this object, and fills the RecipeExt options from a fresh read of the
 * recipe pool on each request.
 */
#include "intents/IntentHandler.h"

#include "intents/LoadAllRecipes.h"
#include "intents/RecipeExtOptions.h"

namespace ombri {

platform::intents::INExtension& IntentHandler::handler(const platform::intents::INIntent&) {
  return *this;
}

void IntentHandler::provideRecipeExtOptionsCollection(
    const SelectRecipeIntent&, const RecipeExtCollectionCompletion& completion) {
  completion(recipeExtOptions(loadAllRecipes()), std::nullopt);
}

}  // namespace ombri
