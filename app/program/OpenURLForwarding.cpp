/*
 * Reads the endpoint that the running app left and sends the address to it, passing on the read's
 * error text unchanged when no usable endpoint is found.
 */
#include "app/program/OpenURLForwarding.h"

#include "app/program/AppEndpoint.h"

namespace ombri {

platform::Expected<void, std::string> forwardOpenURL(const std::string& url,
                                                     const std::filesystem::path& endpointPath) {
  auto endpoint = readAppEndpoint(endpointPath);
  if (!endpoint) return platform::Unexpected(endpoint.error());
  return platform::ui::host::sendOpenURL(*endpoint, url, kOpenURLForwardingTimeoutSeconds);
}

}  // namespace ombri
