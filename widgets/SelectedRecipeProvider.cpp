/*
 * Answers the selected-recipe widget by finding the configured recipe in the pool and making its
 * picture on a background queue. getSnapshot and getTimeline both start with chosenRecipe, which
 * reloads the whole pool on each call. With no match, they answer at once with an unselected
 * entry. When the picture step fails, the snapshot falls back to the sample and the timeline to
 * the unselected entry.
 */
#include "widgets/SelectedRecipeProvider.h"

#include "intents/CanonicalText.h"
#include "platform/dispatch/GlobalQueue.h"
#include "widgets/WidgetSamples.h"

namespace ombri {
namespace {

using platform::dispatch::globalQueue;
using platform::dispatch::QualityOfService;
using platform::widgetkit::ReloadPolicy;

}  // namespace

SelectableSingleRecipeEntry SelectedRecipeProvider::placeholder(
    const platform::widgetkit::TimelineContext& context) const {
  return selectedRecipeSample(environment_.now(), context.displaySize);
}

SelectableSingleRecipeEntry SelectedRecipeProvider::unselected() const {
  // The size is left at its default here, unlike the other entries, which carry the context's
  // size.
  return {.date = environment_.now(), .recipe = std::nullopt, .displaySize = {}};
}

std::optional<Recipe> SelectedRecipeProvider::chosenRecipe(
    const SelectRecipeIntent& configuration) const {
  std::optional<RecipeExt> chosen = configuration.recipeExt();
  // A choice whose identifier is missing counts as no choice, so the entry ends up without a
  // recipe.
  if (!chosen || !chosen->identifier()) return std::nullopt;
  for (Recipe& recipe : environment_.loadPool()) {
    // The pool is a temporary vector, so the match can be moved out of it instead of copied.
    if (canonicallyEqual(recipe.id(), *chosen->identifier())) return std::move(recipe);
  }
  return std::nullopt;
}

void SelectedRecipeProvider::getSnapshot(
    const SelectRecipeIntent& configuration, const platform::widgetkit::TimelineContext& context,
    std::function<void(SelectableSingleRecipeEntry)> completion) const {
  if (context.isPreview) return completion(placeholder(context));
  std::optional<Recipe> chosen = chosenRecipe(configuration);
  if (!chosen) return completion(unselected());
  ProviderEnvironment environment = environment_;
  auto size = context.displaySize;
  globalQueue(QualityOfService::userInitiated)
      .async([environment, size, chosen = std::move(*chosen), completion = std::move(completion)] {
        if (std::optional<WidgetRecipe> recipe = environment.makeRecipe(chosen))
          completion({environment.now(), std::move(*recipe), size});
        else
          completion(selectedRecipeSample(environment.now(), size));
      });
}

void SelectedRecipeProvider::getTimeline(
    const SelectRecipeIntent& configuration, const platform::widgetkit::TimelineContext& context,
    std::function<void(WidgetTimeline<SelectableSingleRecipeEntry>)> completion) const {
  WidgetTimeline<SelectableSingleRecipeEntry> fallback{{unselected()}, ReloadPolicy::atEnd()};
  std::optional<Recipe> chosen = chosenRecipe(configuration);
  if (!chosen) return completion(std::move(fallback));
  ProviderEnvironment environment = environment_;
  auto size = context.displaySize;
  globalQueue(QualityOfService::userInitiated)
      .async([environment, size, fallback = std::move(fallback), chosen = std::move(*chosen),
              completion = std::move(completion)] {
        if (std::optional<WidgetRecipe> recipe = environment.makeRecipe(chosen))
          completion({{{environment.now(), std::move(*recipe), size}}, ReloadPolicy::never()});
        else
          completion(fallback);
      });
}

}  // namespace ombri
