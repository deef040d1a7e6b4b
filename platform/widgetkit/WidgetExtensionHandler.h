// What a widget extension program implements: the answers to the protocol's requests. The
// answering loop (runWidgetExtension) reads the request, calls one of these and writes the
// answer. An error text becomes {"error": text} with exit status 2, for instance for a kind the
// extension does not have.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/widgetkit/RenderedWidget.h"
#include "platform/widgetkit/Timeline.h"
#include "platform/widgetkit/WidgetDescription.h"
#include "platform/widgetkit/WidgetRequest.h"

namespace platform::widgetkit {

class WidgetExtensionHandler {
 public:
  virtual ~WidgetExtensionHandler() = default;

  // The bundle's widgets, in bundle order.
  virtual std::vector<WidgetDescription> widgets() const = 0;
  // Placeholder and snapshot requests; blocks until the entry is ready.
  virtual Expected<TimelineEntry, std::string> entry(const EntryRequest& request) const = 0;
  virtual Expected<Timeline, std::string> timeline(const EntryRequest& request) const = 0;
  virtual Expected<RenderedWidget, std::string> render(const RenderRequest& request) const = 0;
};

}  // namespace platform::widgetkit
