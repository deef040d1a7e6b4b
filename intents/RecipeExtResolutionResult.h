// The outcome of resolving a SelectRecipeIntent's RecipeExt. Only RecipeExt values go in: the
// typed makers hide the untyped ones of INObjectResolutionResult.
//
//   auto result = RecipeExtResolutionResult::disambiguation({first, second});
#pragma once

#include <optional>
#include <vector>

#include "intents/RecipeExt.h"
#include "platform/intents/INObjectResolutionResult.h"

namespace ombri {

class RecipeExtResolutionResult : public platform::intents::INObjectResolutionResult {
 public:
  static RecipeExtResolutionResult success(RecipeExt resolvedRecipeExt);
  static RecipeExtResolutionResult disambiguation(std::vector<RecipeExt> recipeExtToDisambiguate);
  static RecipeExtResolutionResult confirmationRequired(
      std::optional<RecipeExt> recipeExtToConfirm);

 private:
  explicit RecipeExtResolutionResult(platform::intents::INObjectResolutionResult untyped)
      : INObjectResolutionResult(std::move(untyped)) {}
};

}  // namespace ombri
