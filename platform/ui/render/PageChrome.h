// What a page's content asks of the navigation bar above it: the title, the toolbar items, the
// search field and whether to hide the back button. Collected while the content is drawn, then
// drawn as the bar.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Node.h"

namespace platform::ui::render {

struct PageChrome {
  std::optional<std::string> title;
  TitleDisplayMode mode = TitleDisplayMode::automatic;
  std::vector<std::pair<ToolbarItem, std::string>> toolbar;  // item, control path
  std::optional<std::pair<SearchField, std::string>> search;
  bool hidesBackButton = false;
};

}  // namespace platform::ui::render
