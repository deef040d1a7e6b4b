// What handling an intent gave back: a subclass adds its response code; the framework keeps the
// user activity, if any, that lets the app carry on.
#pragma once

#include <optional>
#include <utility>

#include "platform/intents/INUserActivity.h"

namespace platform::intents {

class INIntentResponse {
 public:
  virtual ~INIntentResponse() = default;

  const std::optional<INUserActivity>& userActivity() const { return userActivity_; }
  void setUserActivity(std::optional<INUserActivity> activity) {
    userActivity_ = std::move(activity);
  }

 protected:
  INIntentResponse() = default;
  explicit INIntentResponse(std::optional<INUserActivity> activity)
      : userActivity_(std::move(activity)) {}
  INIntentResponse(const INIntentResponse&) = default;
  INIntentResponse& operator=(const INIntentResponse&) = default;

 private:
  std::optional<INUserActivity> userActivity_;
};

}  // namespace platform::intents
