// One kind of widget that the widget plug-in offers, as its `widgets` answer names it: what the
// gallery lists and what the home screen asks timelines for.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Expected.h"

namespace platform::device {

struct WidgetKindInfo {
  std::string kind;
  std::string displayName;
  std::string description;
  bool configurable = false;
  bool operator==(const WidgetKindInfo&) const = default;
};

// The kinds of a `widgets` answer in bundle order; fails, saying why, for anything else.
Expected<std::vector<WidgetKindInfo>, std::string> readWidgetsAnswer(const nlohmann::json& answer);

}  // namespace platform::device
