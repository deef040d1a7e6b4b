// One widget on the home screen: its kind, its configuration (the intent's parameters the
// editor stored) and the timeline it follows. Kept in <root>/Device/Widgets.sqlite.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/device/TimelineSchedule.h"
#include "platform/widgetkit/Timeline.h"
#include "platform/widgetkit/WidgetConfiguration.h"

namespace platform::device {

struct WidgetInstance {
  std::string id;  // a UUID, given when the widget is added
  std::string kind;
  widgetkit::WidgetConfiguration configuration{};
  widgetkit::Timeline timeline{};
  // When to ask for the next timeline; nothing: never. A new widget asks at once.
  std::optional<TimePoint> nextTimelineRequest = TimePoint{};
  bool operator==(const WidgetInstance&) const = default;
};

// The instance as stored, in the protocol's own forms, and back; a stored form that cannot be
// read gives nothing. A timeline that no longer reads is dropped and asked for again.
nlohmann::json encodeWidgetInstance(const WidgetInstance& instance);
std::optional<WidgetInstance> decodeWidgetInstance(const nlohmann::json& stored);

}  // namespace platform::device
