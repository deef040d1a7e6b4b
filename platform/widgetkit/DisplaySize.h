// A widget's size in points, as the protocol carries it: [width, height].
#pragma once

namespace platform::widgetkit {

struct DisplaySize {
  double width = 0;
  double height = 0;
  bool operator==(const DisplaySize&) const = default;
};

}  // namespace platform::widgetkit
