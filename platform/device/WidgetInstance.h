// One widget on the home screen: its kind, its configuration (the intent the editor stored, as
// the protocol's JSON) and the timeline it follows. Kept in <root>/Device/Widgets.sqlite.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/device/WidgetTimeline.h"

namespace platform::device {

struct WidgetInstance {
  std::string id;  // a UUID, given when the widget is added
  std::string kind;
  // {"RecipeExt": {"identifier": ..., "displayString": ...}}, or {} when nothing is chosen.
  nlohmann::json configuration = nlohmann::json::object();
  WidgetTimeline timeline{};
  // When to ask for the next timeline, seconds since 1970; nothing: never. A new widget asks at
  // once (0).
  std::optional<double> nextTimelineRequest = 0;
};

// The instance as stored, and back; a stored form that cannot be read gives nothing.
nlohmann::json encodeWidgetInstance(const WidgetInstance& instance);
std::optional<WidgetInstance> decodeWidgetInstance(const nlohmann::json& stored);

}  // namespace platform::device
