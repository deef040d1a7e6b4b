// Screens made for the UI tests: a screen whose body is a function, and a counter of how many
// screens of a kind are alive.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/MainQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestHost.h"

namespace platform::ui::testing {

class FunctionScreen : public Screen {
 public:
  explicit FunctionScreen(std::function<View()> make) : make_(std::move(make)) {}
  View body() override { return make_(); }

 private:
  std::function<View()> make_;
};

inline ScreenFactory screenOf(std::function<View()> make) {
  return [make] { return std::make_unique<FunctionScreen>(make); };
}

// Binds the main queue to the test thread, as every program's main() does.
inline void bindMainQueue() { platform::dispatch::MainQueue::shared().bind(); }

}  // namespace platform::ui::testing
