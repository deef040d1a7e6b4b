// What a handler of SelectRecipeIntent can do. Only the options collection of RecipeExt must be
// given; the other operations keep the framework's defaults written here, since the intent only
// configures a widget and is never resolved, confirmed or handled.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "intents/RecipeExt.h"
#include "intents/SelectRecipeIntent.h"
#include "intents/SelectRecipeIntentResponse.h"
#include "platform/intents/INObjectCollection.h"
#include "platform/intents/IntentsError.h"

namespace ombri {

class SelectRecipeIntentHandling {
 public:
  using RecipeExtCollectionCompletion =
      std::function<void(std::optional<platform::intents::INObjectCollection<RecipeExt>>,
                         std::optional<platform::intents::IntentsError>)>;
  using RecipeExtListCompletion = std::function<void(
      std::optional<std::vector<RecipeExt>>, std::optional<platform::intents::IntentsError>)>;
  using ResponseCompletion = std::function<void(SelectRecipeIntentResponse)>;

  virtual ~SelectRecipeIntentHandling() = default;

  // The options of RecipeExt, delivered once through `completion`.
  virtual void provideRecipeExtOptionsCollection(
      const SelectRecipeIntent& intent, const RecipeExtCollectionCompletion& completion) = 0;

  // The older plain-list form: by default no list and no error.
  virtual void provideRecipeExtOptions(const SelectRecipeIntent& intent,
                                       const RecipeExtListCompletion& completion);
  // The value a new configuration starts with: by default none.
  virtual std::optional<RecipeExt> defaultRecipeExt(const SelectRecipeIntent& intent);
  // By default ready, with no user activity.
  virtual void confirm(const SelectRecipeIntent& intent, const ResponseCompletion& completion);
  // By default unspecified, with no user activity: nothing was done.
  virtual void handle(const SelectRecipeIntent& intent, const ResponseCompletion& completion);
};

}  // namespace ombri
