// What a screen learns from its place in the window when its body is built: the size class,
// how to close the sheet or page it sits in, and how to ask for a new frame after a change
// made outside an action (a timer, a finished download).
#pragma once

#include <functional>
#include <optional>

#include "platform/ui/SizeClass.h"

namespace platform::ui {

struct Environment {
  // None until the page has reported its width.
  std::optional<SizeClass> horizontalSizeClass{};
  // Closes the innermost sheet, or pops the innermost navigation page; does nothing at the root.
  std::function<void()> dismiss;
  // Asks the window for a new frame; safe from any thread, coalesced.
  std::function<void()> setNeedsRender;
};

}  // namespace platform::ui
