// Screens made for the UI tests: a screen whose body is a function, and readers of how a
// drawn control looks (a symbol's colour, a raised segment).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

// The colour class of the first symbol inside `node` ("red", "accent"), empty when none.
inline std::string symbolColor(const TestNode& node) {
  pugi::xml_node symbol = node.element().attribute("data-symbol")
                              ? node.element()
                              : node.element().find_node([](pugi::xml_node candidate) {
                                  return bool(candidate.attribute("data-symbol"));
                                });
  return symbol ? TestNode(symbol).foregroundColor() : std::string();
}

// True when the segment button of a BasicSegmentedControlPicker shows its raised card.
inline bool isHighlightedSegment(const TestNode& segment) {
  pugi::xml_node card = segment.element().find_node([](pugi::xml_node node) {
    return std::string_view(node.attribute("style").value()).find("opacity:") !=
           std::string_view::npos;
  });
  return card && std::string_view(card.attribute("style").value()).find("opacity:1;") !=
                     std::string_view::npos;
}

}  // namespace platform::ui::testing
