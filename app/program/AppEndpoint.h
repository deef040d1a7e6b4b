// Where a running app can be reached from outside, so that `OmbriRecipes --open-url` finds it:
// its loopback port and per-launch token, kept while it runs in a file of the device root that
// only the user can read (<root>/Apps/OmbriRecipes/tmp/endpoint, mode 0600).
//
//   auto endpoint = appEndpointFromAddress(host.address());
//   writeAppEndpoint(*endpoint, appEndpointPath());        // at start
//   removeAppEndpoint(*endpoint, appEndpointPath());       // at clean exit
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/ui/host/HostAddress.h"

namespace ombri {

// The host's own address form: the endpoint is the running app's printed address.
using AppEndpoint = platform::ui::host::HostAddress;

// The endpoint file of the configured device root.
std::filesystem::path appEndpointPath();

// The port and token of a host address "http://127.0.0.1:PORT/?token=TOKEN"; nothing for any
// other form.
std::optional<AppEndpoint> appEndpointFromAddress(std::string_view address);
// The address a browser opens to reach the app at `endpoint`, in the form above.
std::string appAddress(const AppEndpoint& endpoint);

// Replaces the file at `path` in one step with a new one of mode 0600.
platform::Expected<void, std::string> writeAppEndpoint(const AppEndpoint& endpoint,
                                                       const std::filesystem::path& path);
// Fails when there is no file, it is not the user's own private file, or it is malformed.
platform::Expected<AppEndpoint, std::string> readAppEndpoint(const std::filesystem::path& path);
// Removes the file if it still names `endpoint`, so that a later app's file is left alone.
void removeAppEndpoint(const AppEndpoint& endpoint, const std::filesystem::path& path);

}  // namespace ombri
