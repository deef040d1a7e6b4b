/*
 * Answers the recipe-of-the-day widget from random draws over the recipe pool, falling back to the
 * built-in sample when nothing can be shown. getSnapshot draws one recipe and makes its picture on
 * a background queue. getTimeline runs makeTimeline on that queue, which pairs each coming local
 * midnight with a draw and builds the pictures in parallel.
 */
#include "widgets/RecipeOfTheDayProvider.h"

#include "platform/dispatch/ConcurrentPerform.h"
#include "platform/dispatch/GlobalQueue.h"
#include "widgets/LocalMidnight.h"
#include "widgets/SecureRandomIndex.h"
#include "widgets/WidgetSamples.h"

namespace ombri {
namespace {

using platform::dispatch::globalQueue;
using platform::dispatch::QualityOfService;
using platform::widgetkit::ReloadPolicy;

}  // namespace

SingleRecipeEntry RecipeOfTheDayProvider::placeholder(
    const platform::widgetkit::TimelineContext&) const {
  return recipeOfTheDaySample(environment_.now());
}

void RecipeOfTheDayProvider::getSnapshot(const platform::widgetkit::TimelineContext& context,
                                         std::function<void(SingleRecipeEntry)> completion) const {
  // Previews get the sample at once, without reading the pool or making a picture.
  if (context.isPreview) return completion(recipeOfTheDaySample(environment_.now()));
  std::vector<Recipe> pool = environment_.loadPool();
  if (pool.empty()) return completion(recipeOfTheDaySample(environment_.now()));
  Recipe drawn = pool[secureRandomIndex(pool.size())];
  // Copied so the task outlives this provider, which the caller may destroy as soon as getSnapshot
  // returns.
  ProviderEnvironment environment = environment_;
  globalQueue(QualityOfService::userInitiated)
      .async([environment, drawn = std::move(drawn), completion = std::move(completion)] {
        // Without a picture the sample stands in, as the selected widget does, rather than
        // leaving the snapshot unanswered.
        if (std::optional<WidgetRecipe> recipe = environment.makeRecipe(drawn))
          completion({environment.now(), std::move(*recipe)});
        else
          completion(recipeOfTheDaySample(environment.now()));
      });
}

void RecipeOfTheDayProvider::getTimeline(
    const platform::widgetkit::TimelineContext&,
    std::function<void(WidgetTimeline<SingleRecipeEntry>)> completion) const {
  RecipeOfTheDayProvider provider = *this;
  globalQueue(QualityOfService::userInitiated)
      .async(
          [provider, completion = std::move(completion)] { completion(provider.makeTimeline()); });
}

WidgetTimeline<SingleRecipeEntry> RecipeOfTheDayProvider::makeTimeline() const {
  std::vector<Recipe> pool = environment_.loadPool();
  if (pool.empty()) {
    auto now = environment_.now();
    // One sample entry with a retry after kEmptyPoolRetry, so a pool filled later appears within
    // five minutes.
    return {{recipeOfTheDaySample(now)}, ReloadPolicy::after(now + kEmptyPoolRetry)};
  }
  // Draws first, then makes the five pictures at once: each is a whole decode.
  std::vector<std::pair<std::chrono::system_clock::time_point, const Recipe*>> days;
  for (int day = 0; day < kTimelineDays; ++day) {
    // A midnight the calendar cannot compute is skipped, so the timeline may hold fewer than five
    // days.
    if (std::optional<std::chrono::system_clock::time_point> midnight =
            startOfLocalDay(environment_.now(), day))
      days.emplace_back(*midnight, &pool[secureRandomIndex(pool.size())]);
  }
  std::vector<std::optional<WidgetRecipe>> recipes(days.size());
  platform::dispatch::concurrentPerform(
      days.size(), [&](std::size_t i) { recipes[i] = environment_.makeRecipe(*days[i].second); });
  WidgetTimeline<SingleRecipeEntry> timeline{{}, ReloadPolicy::atEnd()};
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Days whose picture step gave nothing are dropped rather than replaced by the sample.
    if (recipes[i]) timeline.entries.push_back({days[i].first, std::move(*recipes[i])});
  }
  return timeline;
}

}  // namespace ombri
