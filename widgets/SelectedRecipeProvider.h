// The selected-recipe widget's provider: the recipe whose "Recipe ID" the widget's
// SelectRecipeIntent names, looked up afresh in the pool on every request; no recipe when none
// is chosen or the chosen one is gone. Picture work runs in its own task at user-initiated
// priority, which calls the completion.
#pragma once

#include <functional>
#include <optional>

#include "intents/SelectRecipeIntent.h"
#include "platform/widgetkit/TimelineContext.h"
#include "widgets/ProviderEnvironment.h"
#include "widgets/SelectableSingleRecipeEntry.h"
#include "widgets/WidgetTimeline.h"

namespace ombri {

class SelectedRecipeProvider {
 public:
  explicit SelectedRecipeProvider(ProviderEnvironment environment = ProviderEnvironment::live())
      : environment_(std::move(environment)) {}

  SelectableSingleRecipeEntry placeholder(
      const platform::widgetkit::TimelineContext& context) const;
  void getSnapshot(const SelectRecipeIntent& configuration,
                   const platform::widgetkit::TimelineContext& context,
                   std::function<void(SelectableSingleRecipeEntry)> completion) const;
  void getTimeline(
      const SelectRecipeIntent& configuration, const platform::widgetkit::TimelineContext& context,
      std::function<void(WidgetTimeline<SelectableSingleRecipeEntry>)> completion) const;

  // The first recipe in pool order whose "Recipe ID" (empty when absent) equals the chosen
  // identifier, canonically equivalent texts being equal; nothing without a choice.
  std::optional<Recipe> chosenRecipe(const SelectRecipeIntent& configuration) const;

 private:
  SelectableSingleRecipeEntry unselected() const;
  ProviderEnvironment environment_;
};

}  // namespace ombri
