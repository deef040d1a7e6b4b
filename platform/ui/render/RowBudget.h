// The rows a list or grid may still draw in this frame: the host raises the limit batch by batch
// as the page scrolls, so a long list is never drawn (or its rows made) all at once.
#pragma once

#include <cstddef>

namespace platform::ui::render {

struct RowBudget {
  std::size_t limit = 0;
  std::size_t drawn = 0;
  bool isExhausted = false;

  // True when one more row may be drawn, counting it; else marks the list as cut short.
  bool take() {
    if (drawn == limit) {
      isExhausted = true;
      return false;
    }
    ++drawn;
    return true;
  }
};

}  // namespace platform::ui::render
