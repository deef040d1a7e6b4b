// The recipe-of-the-day widget's provider: a fresh random recipe for each of today's and the
// next four local midnights, asked again once the last is reached; the sample when the pool is
// empty, asked again five minutes later. Picture work runs in its own task at user-initiated
// priority, which calls the completion.
#pragma once

#include <functional>

#include "platform/widgetkit/TimelineContext.h"
#include "widgets/ProviderEnvironment.h"
#include "widgets/SingleRecipeEntry.h"
#include "widgets/WidgetTimeline.h"

namespace ombri {

class RecipeOfTheDayProvider {
 public:
  static constexpr int kTimelineDays = 5;
  static constexpr std::chrono::minutes kEmptyPoolRetry{5};

  explicit RecipeOfTheDayProvider(ProviderEnvironment environment = ProviderEnvironment::live())
      : environment_(std::move(environment)) {}

  SingleRecipeEntry placeholder(const platform::widgetkit::TimelineContext& context) const;
  void getSnapshot(const platform::widgetkit::TimelineContext& context,
                   std::function<void(SingleRecipeEntry)> completion) const;
  void getTimeline(const platform::widgetkit::TimelineContext& context,
                   std::function<void(WidgetTimeline<SingleRecipeEntry>)> completion) const;

  // The timeline's work, on the calling thread.
  WidgetTimeline<SingleRecipeEntry> makeTimeline() const;

 private:
  ProviderEnvironment environment_;
};

}  // namespace ombri
