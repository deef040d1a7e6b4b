// Where in the window a view is being drawn: the screen place its control ids are made from,
// what dismisses the sheet or page around it, and the navigation, bar and menu it sits in.
// Passed down by value: a container changes a copy for its children.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform::ui::render {

struct PageChrome;

struct Scope {
  // What a navigation link inside a stack or a split view's sidebar acts on.
  struct Navigation {
    std::function<void(const NavigationValue&)> activate;
    std::function<std::optional<std::string>()> selected;
  };

  std::string place;
  std::function<void()> dismiss;
  const Navigation* navigation = nullptr;
  // Where the page being drawn collects its title, toolbar and search field; null outside one.
  PageChrome* chrome = nullptr;
  bool inMenu = false;
  bool isEditing = false;  // lists show their rows' delete and move controls
};

}  // namespace platform::ui::render
