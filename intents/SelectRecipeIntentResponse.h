// The response to a SelectRecipeIntent: its outcome code and, from the framework, an optional
// user activity. The intent only configures a widget, so nothing in the system makes one; it is
// here so the intent's classes are whole.
//
//   SelectRecipeIntentResponse response(SelectRecipeIntentResponseCode::success, std::nullopt);
//   auto back = SelectRecipeIntentResponse::fromArchive(response.archive());
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "intents/SelectRecipeIntentResponseCode.h"
#include "platform/base/Expected.h"
#include "platform/intents/INIntentResponse.h"
#include "platform/intents/INUserActivity.h"
#include "platform/intents/IntentsError.h"

namespace ombri {

class SelectRecipeIntentResponse : public platform::intents::INIntentResponse {
 public:
  // Code unspecified (raw value 0), no user activity.
  SelectRecipeIntentResponse() = default;
  SelectRecipeIntentResponse(SelectRecipeIntentResponseCode code,
                             std::optional<platform::intents::INUserActivity> userActivity);

  // {"code": raw value, "userActivity": {"activityType": text}}; no activity: left out.
  nlohmann::json archive() const;
  // The response of an archive. The code starts unspecified and stays so when the archive has
  // no raw value of a code; fails when the archive is not an object or its activity is
  // malformed.
  static platform::Expected<SelectRecipeIntentResponse, platform::intents::IntentsError>
  fromArchive(const nlohmann::json& archive);

  SelectRecipeIntentResponseCode code = SelectRecipeIntentResponseCode::unspecified;
};

}  // namespace ombri
