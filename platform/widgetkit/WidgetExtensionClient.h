// The device's way to ask a widget extension program: each call starts the program once, sends
// one request and decodes the answer, with the invocation's time-out. Safe from any thread.
//
//   WidgetExtensionClient extension({.program = path, .deviceRoot = root});
//   auto timeline = extension.timeline({.type = EntryRequestType::timeline, .kind = kind,
//                                       .context = {.displaySize = {170, 170}}});
//   if (!timeline) platform::log::write(timeline.error().description);
#pragma once

#include <vector>

#include "platform/base/Expected.h"
#include "platform/plugin/PluginInvocation.h"
#include "platform/plugin/ProtocolError.h"
#include "platform/widgetkit/RenderedWidget.h"
#include "platform/widgetkit/Timeline.h"
#include "platform/widgetkit/WidgetDescription.h"
#include "platform/widgetkit/WidgetRequest.h"

namespace platform::widgetkit {

class WidgetExtensionClient {
 public:
  explicit WidgetExtensionClient(plugin::PluginInvocation invocation);

  Expected<std::vector<WidgetDescription>, plugin::ProtocolError> widgets() const;
  // Placeholder or snapshot, as the request's type says.
  Expected<TimelineEntry, plugin::ProtocolError> entry(const EntryRequest& request) const;
  Expected<Timeline, plugin::ProtocolError> timeline(const EntryRequest& request) const;
  Expected<RenderedWidget, plugin::ProtocolError> render(const RenderRequest& request) const;

  const plugin::PluginInvocation& invocation() const { return invocation_; }

 private:
  plugin::PluginInvocation invocation_;
};

}  // namespace platform::widgetkit
