// `OmbriRecipes --open-url URL`: hands an address to the app already running on this device
// root, through the endpoint it left (AppEndpoint.h), as if the address had been opened in it.
//
//   if (auto sent = forwardOpenURL(url, appEndpointPath()); !sent) fail(sent.error());
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/Expected.h"

namespace ombri {

// Seconds to wait for the running app to take the address.
inline constexpr double kOpenURLForwardingTimeoutSeconds = 5;

// Hands `url` to the app's host as its page would. Fails, saying why, when no app
// runs there, it cannot be reached, or it refuses the address.
platform::Expected<void, std::string> forwardOpenURL(const std::string& url,
                                                     const std::filesystem::path& endpointPath);

}  // namespace ombri
