// One choice the widget editor offers for a configurable widget's parameter, as the intents
// plug-in lists it; the chosen one is stored in the widget's configuration.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Expected.h"

namespace platform::device {

struct ParameterOption {
  std::string identifier;
  std::string displayString;
  bool operator==(const ParameterOption&) const = default;
};

// The options of a `provideRecipeExtOptionsCollection` answer, every section's items in order;
// fails, saying why, when the answer reports an error or is not the protocol.
Expected<std::vector<ParameterOption>, std::string> readOptionsAnswer(const nlohmann::json& answer);

}  // namespace platform::device
