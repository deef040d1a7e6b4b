// Starts a program and leaves it running beside the device, as the phone brings an app up: its
// standard input and output go nowhere, its log lines join the device's, it holds no other
// descriptor of the device's, its signals are the defaults whatever the device blocks, and it is
// reaped when it ends.
//
//   if (auto started = launchDetached(app, {"--device-root", root}); !started)
//   log(started.error());
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Expected.h"

namespace platform::device {

// Fails, saying why, when the program cannot be started.
Expected<void, std::string> launchDetached(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments);

}  // namespace platform::device
