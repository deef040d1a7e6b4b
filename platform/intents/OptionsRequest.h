// The request the intents plug-in answers: the options of one intent parameter, as a
// collection. On the wire: {"intent": "SelectRecipeIntent", "request":
// "provideRecipeExtOptionsCollection"}.
//
//   OptionsRequest request = OptionsRequest::forParameter("SelectRecipeIntent", "RecipeExt");
//   nlohmann::json wire = request.encode();
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/intents/IntentsError.h"

namespace platform::intents {

struct OptionsRequest {
  std::string intent;   // the intent's name
  std::string request;  // "provide" + parameter name + "OptionsCollection"

  // The request for the options collection of `parameter` of the intent named `intent`.
  static OptionsRequest forParameter(std::string_view intent, std::string_view parameter);

  nlohmann::json encode() const;
  // Fails unless the document is an object whose "intent" and "request" are text.
  static Expected<OptionsRequest, IntentsError> decode(const nlohmann::json& document);

  bool operator==(const OptionsRequest& other) const = default;
};

}  // namespace platform::intents
