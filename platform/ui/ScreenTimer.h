// The handle of a repeating timer a screen started with Screen::startTimer. The screen owns the
// timer; the handle only stops it, and does nothing once the screen has ended.
//
//   shuffle_ = startTimer(0.1, [this] { showNextCandidate(); });
//   shuffle_.cancel();
#pragma once

#include <memory>
#include <utility>

#include "platform/dispatch/RepeatingTimer.h"

namespace platform::ui {

class ScreenTimer {
 public:
  // A handle of no timer.
  ScreenTimer() = default;
  explicit ScreenTimer(std::weak_ptr<dispatch::RepeatingTimer> timer) : timer_(std::move(timer)) {}

  // Stops the timer: no tick runs afterwards, even one already due. Main thread.
  void cancel() {
    if (auto timer = timer_.lock()) timer->invalidate();
  }
  // False once cancelled or once its screen has ended.
  bool isRunning() const {
    auto timer = timer_.lock();
    return timer && timer->isValid();
  }

 private:
  std::weak_ptr<dispatch::RepeatingTimer> timer_;
};

}  // namespace platform::ui
