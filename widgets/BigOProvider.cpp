/*
 * Serves the big-logo widget: placeholder, snapshot and timeline all give one entry dated by the
 * environment's clock, and the timeline is never reloaded.
 */
#include "widgets/BigOProvider.h"

namespace ombri {

DateOnlyEntry BigOProvider::placeholder(const platform::widgetkit::TimelineContext&) const {
  return {environment_.now()};
}

void BigOProvider::getSnapshot(const platform::widgetkit::TimelineContext& context,
                               const std::function<void(DateOnlyEntry)>& completion) const {
  completion(placeholder(context));
}

void BigOProvider::getTimeline(
    const platform::widgetkit::TimelineContext& context,
    const std::function<void(WidgetTimeline<DateOnlyEntry>)>& completion) const {
  completion({{placeholder(context)}, platform::widgetkit::ReloadPolicy::never()});
}

}  // namespace ombri
