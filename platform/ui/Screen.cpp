#include "platform/ui/Screen.h"

#include <algorithm>
#include <utility>

namespace platform::ui {

ScreenTimer Screen::startTimer(double intervalSeconds, std::function<void()> tick) {
  std::erase_if(timers_, [](const auto& timer) { return !timer->isValid(); });
  auto timer = std::make_shared<dispatch::RepeatingTimer>();
  // The screen owns the timer, so the tick never outlives it.
  timer->start(intervalSeconds, [this, tick = std::move(tick)] {
    if (tick) tick();
    setNeedsRender();
  });
  timers_.push_back(timer);
  return ScreenTimer(timer);
}

}  // namespace platform::ui
