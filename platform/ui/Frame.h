// One rendered frame of a window: the page body's HTML and its sequence number, which grows
// by one per render so the page can drop frames that arrive out of order.
#pragma once

#include <string>

namespace platform::ui {

struct Frame {
  std::string html{};
  int sequence = 0;
};

}  // namespace platform::ui
