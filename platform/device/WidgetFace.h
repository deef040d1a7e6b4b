// What one widget shows on the home screen: the plug-in's drawing of an entry (an HTML fragment
// the page keeps in a sandboxed frame), the address a tap delivers, and the entry drawn. Also
// the two checks on what a plug-in sends before the page shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/widgetkit/RenderedWidget.h"
#include "platform/widgetkit/TimelineEntry.h"

namespace platform::device {

struct WidgetFace {
  std::string html;
  std::optional<std::string> link{};  // nothing: a tap just brings the app up
  widgetkit::TimelineEntry entry{};
  bool operator==(const WidgetFace&) const = default;
};

// The link when it is an address of the app's own `urlScheme` ("scheme://..."); nothing
// otherwise, with the reason in `problem`.
std::optional<std::string> appLink(const std::optional<std::string>& link,
                                   std::string_view urlScheme, std::string* problem = nullptr);

// The entry with a picture the device shows: a record's picture is kept only when it is JPEG
// data whose header reads; otherwise it is emptied and `problem` says why.
widgetkit::TimelineEntry withCheckedPicture(widgetkit::TimelineEntry entry,
                                            std::string* problem = nullptr);

}  // namespace platform::device
