// The big-logo widget's provider: one entry at the current time, never reloaded.
#pragma once

#include <functional>

#include "platform/widgetkit/TimelineContext.h"
#include "widgets/DateOnlyEntry.h"
#include "widgets/ProviderEnvironment.h"
#include "widgets/WidgetTimeline.h"

namespace ombri {

// Holds no state besides its environment, so every method is const.
class BigOProvider {
 public:
  // Defaults to the live environment; passing another one fixes the time the entries carry.
  explicit BigOProvider(ProviderEnvironment environment = ProviderEnvironment::live())
      : environment_(std::move(environment)) {}

  // Ignores the context; the entry's date is environment_.now().
  DateOnlyEntry placeholder(const platform::widgetkit::TimelineContext& context) const;
  void getSnapshot(const platform::widgetkit::TimelineContext& context,
                   const std::function<void(DateOnlyEntry)>& completion) const;
  // Calls completion at once with a one-entry timeline and a never-reload policy.
  void getTimeline(const platform::widgetkit::TimelineContext& context,
                   const std::function<void(WidgetTimeline<DateOnlyEntry>)>& completion) const;

 private:
  ProviderEnvironment environment_;
};

}  // namespace ombri
