/*
 * Default bodies for the operations a handler may leave out. Each calls its completion at once, on
 * the calling thread, with a fixed answer, and none reads the intent.
 */
#include "intents/SelectRecipeIntentHandling.h"

namespace ombri {

void SelectRecipeIntentHandling::provideRecipeExtOptions(
    const SelectRecipeIntent&, const RecipeExtListCompletion& completion) {
  // Neither a list nor an error, so this form yields no options.
  completion(std::nullopt, std::nullopt);
}

std::optional<RecipeExt> SelectRecipeIntentHandling::defaultRecipeExt(const SelectRecipeIntent&) {
  return std::nullopt;
}

void SelectRecipeIntentHandling::confirm(const SelectRecipeIntent&,
                                         const ResponseCompletion& completion) {
  // Confirmation answers ready, while handle below answers unspecified.
  completion(SelectRecipeIntentResponse(SelectRecipeIntentResponseCode::ready, std::nullopt));
}

void SelectRecipeIntentHandling::handle(const SelectRecipeIntent&,
                                        const ResponseCompletion& completion) {
  completion(SelectRecipeIntentResponse(SelectRecipeIntentResponseCode::unspecified, std::nullopt));
}

}  // namespace ombri
