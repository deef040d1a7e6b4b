// A piece of work the user may carry on in the app, handed back with an intent response.
#pragma once

#include <string>

namespace platform::intents {

struct INUserActivity {
  std::string activityType;  // reverse-DNS name of the kind of activity

  bool operator==(const INUserActivity& other) const = default;
};

}  // namespace platform::intents
