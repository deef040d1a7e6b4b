/*
 * Converts a response to and from its JSON archive. archive writes the code's raw value and the
 * activity type. fromArchive reads them back, tolerating a missing or unknown code but refusing a
 * malformed activity.
 */
#include "intents/SelectRecipeIntentResponse.h"

#include <utility>

namespace ombri {

using platform::intents::IntentsError;
using platform::intents::INUserActivity;

SelectRecipeIntentResponse::SelectRecipeIntentResponse(SelectRecipeIntentResponseCode code,
                                                       std::optional<INUserActivity> userActivity)
    : INIntentResponse(std::move(userActivity)), code(code) {}

nlohmann::json SelectRecipeIntentResponse::archive() const {
  // Only the activity type is archived; a success response with no activity gives {"code": 4}.
  nlohmann::json archive{{"code", rawValue(code)}};
  if (userActivity()) archive["userActivity"] = {{"activityType", userActivity()->activityType}};
  return archive;
}

platform::Expected<SelectRecipeIntentResponse, IntentsError>
SelectRecipeIntentResponse::fromArchive(const nlohmann::json& archive) {
  if (!archive.is_object())
    return platform::Unexpected(IntentsError{"a response is not an object"});
  SelectRecipeIntentResponse response;
  // A missing, non-integer or out-of-range code (say 9) leaves the response unspecified instead of
  // failing.
  if (auto raw = archive.find("code"); raw != archive.end() && raw->is_number_integer()) {
    if (auto code = selectRecipeIntentResponseCode(raw->get<long long>())) response.code = *code;
  }
  if (auto activity = archive.find("userActivity");
      activity != archive.end() && !activity->is_null()) {
    // The activity must be an object with a string activityType; {"activityType": 3} fails.
    if (!activity->is_object() || !activity->contains("activityType") ||
        !(*activity)["activityType"].is_string()) {
      return platform::Unexpected(IntentsError{"a response's user activity is malformed"});
    }
    response.setUserActivity(INUserActivity{(*activity)["activityType"].get<std::string>()});
  }
  return response;
}

}  // namespace ombri
