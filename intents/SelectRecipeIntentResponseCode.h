// The outcome codes of a SelectRecipeIntentResponse: the framework's seven standard codes of a
// custom intent's response, raw values 0 to 6 in its order. Equality and hashing are those of
// the raw value.
//
//   auto code = selectRecipeIntentResponseCode(4);   // SelectRecipeIntentResponseCode::success
//   selectRecipeIntentResponseCode(7);               // nothing
#pragma once

#include <optional>

namespace ombri {

enum class SelectRecipeIntentResponseCode : int {
  unspecified = 0,
  ready = 1,
  continueInApp = 2,
  inProgress = 3,
  success = 4,
  failure = 5,
  failureRequiringAppLaunch = 6,
};

// The code of a raw value; nothing for a value outside 0 to 6.
std::optional<SelectRecipeIntentResponseCode> selectRecipeIntentResponseCode(long long rawValue);

constexpr int rawValue(SelectRecipeIntentResponseCode code) { return static_cast<int>(code); }

}  // namespace ombri
