// One request of the widget plug-in protocol: list the widgets, give an entry or a timeline for
// a kind, or draw an entry.
#pragma once

#include <string>
#include <variant>

#include "platform/widgetkit/RenderEnvironment.h"
#include "platform/widgetkit/TimelineContext.h"
#include "platform/widgetkit/TimelineEntry.h"
#include "platform/widgetkit/WidgetConfiguration.h"

namespace platform::widgetkit {

struct WidgetsRequest {
  bool operator==(const WidgetsRequest&) const = default;
};

enum class EntryRequestType { placeholder, snapshot, timeline };

struct EntryRequest {
  EntryRequestType type = EntryRequestType::placeholder;
  std::string kind;
  TimelineContext context;
  WidgetConfiguration configuration;
  bool operator==(const EntryRequest&) const = default;
};

struct RenderRequest {
  std::string kind;
  TimelineEntry entry;
  RenderEnvironment environment;
  bool operator==(const RenderRequest&) const = default;
};

using WidgetRequest = std::variant<WidgetsRequest, EntryRequest, RenderRequest>;

}  // namespace platform::widgetkit
