// The intents extension's principal object: it handles every intent itself and offers all
// recipes of the pool as the options of SelectRecipeIntent's RecipeExt. Keeps nothing between
// requests; sets no default, and does no resolution, confirmation or handling.
//
//   IntentHandler extension;
//   auto& handling = dynamic_cast<SelectRecipeIntentHandling&>(extension.handler(intent));
//   handling.provideRecipeExtOptionsCollection(intent, [](auto collection, auto error) { ... });
#pragma once

#include "intents/SelectRecipeIntentHandling.h"
#include "platform/intents/INExtension.h"

namespace ombri {

class IntentHandler : public platform::intents::INExtension, public SelectRecipeIntentHandling {
 public:
  // This handler, for any intent.
  platform::intents::INExtension& handler(const platform::intents::INIntent& intent) override;

  // Ignores the intent's current value; reads the pool and delivers recipeExtOptions of it,
  // synchronously on the calling thread, with no error.
  void provideRecipeExtOptionsCollection(const SelectRecipeIntent& intent,
                                         const RecipeExtCollectionCompletion& completion) override;
};

}  // namespace ombri
