// Draws a widget's view with the UI toolkit's renderer into an HTML fragment for the render
// answer: the same escaping and markup as a window's frame, but with no controls to answer
// (a widget's only interaction is its tap address, which travels beside the fragment).
//
//   std::string html = renderWidgetView(SingleRecipeCoverView(entry, mode).body(), size);
#pragma once

#include <string>

#include "platform/ui/View.h"
#include "platform/widgetkit/DisplaySize.h"

namespace platform::widgetkit {

// The view framed to the widget's size in points.
std::string renderWidgetView(const platform::ui::View& view, DisplaySize size);

}  // namespace platform::widgetkit
