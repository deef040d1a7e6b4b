// A widget instance's configuration: its intent's parameters by name, for instance
// {"RecipeExt": {"identifier": "A01", "displayString": "Kodachrome 64"}}. Empty when the widget
// has no configuration or nothing was chosen yet.
#pragma once

#include <map>
#include <string>

#include "platform/widgetkit/ConfiguredObject.h"

namespace platform::widgetkit {

struct WidgetConfiguration {
  std::map<std::string, ConfiguredObject> parameters;

  // The parameter's value, or nullptr when it is not set.
  const ConfiguredObject* parameter(const std::string& name) const {
    auto found = parameters.find(name);
    return found == parameters.end() ? nullptr : &found->second;
  }
  bool operator==(const WidgetConfiguration&) const = default;
};

}  // namespace platform::widgetkit
