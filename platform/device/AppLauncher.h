// Starts a program and leaves it running beside the device, as the phone brings an app up: its
// standard input and output go nowhere, its log lines join the device's, and it is reaped when
// it ends.
#pragma once

#include <string>

#include "platform/base/Expected.h"
#include "platform/device/PluginProcess.h"

namespace platform::device {

// Fails, saying why, when the program cannot be started. The command's time-out is not used.
Expected<void, std::string> launchDetached(const PluginCommand& command);

}  // namespace platform::device
