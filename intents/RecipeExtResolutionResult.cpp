/*
 * Wraps each untyped INObjectResolutionResult maker so that only RecipeExt values go in. Each
 * typed maker turns its RecipeExt input into INObject values, calls the base maker, and hands the
 * result to the private constructor.
 */
#include "intents/RecipeExtResolutionResult.h"

#include <utility>

namespace ombri {

using platform::intents::INObject;
using platform::intents::INObjectResolutionResult;

RecipeExtResolutionResult RecipeExtResolutionResult::success(RecipeExt resolvedRecipeExt) {
  return RecipeExtResolutionResult(INObjectResolutionResult::success(std::move(resolvedRecipeExt)));
}

RecipeExtResolutionResult RecipeExtResolutionResult::disambiguation(
    std::vector<RecipeExt> recipeExtToDisambiguate) {
  // Each RecipeExt is converted to its INObject base, keeping list order.
  std::vector<INObject> objects(recipeExtToDisambiguate.begin(), recipeExtToDisambiguate.end());
  return RecipeExtResolutionResult(INObjectResolutionResult::disambiguation(std::move(objects)));
}

RecipeExtResolutionResult RecipeExtResolutionResult::confirmationRequired(
    std::optional<RecipeExt> recipeExtToConfirm) {
  std::optional<INObject> object;
  // An empty optional stays empty, so the confirmation carries no object.
  if (recipeExtToConfirm) object = std::move(*recipeExtToConfirm);
  return RecipeExtResolutionResult(
      INObjectResolutionResult::confirmationRequired(std::move(object)));
}

}  // namespace ombri
