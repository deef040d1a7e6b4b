// Starts one program with its standard input and output taken from the given descriptors (the
// log, standard error, is shared), with the signals a program expects: none blocked, SIGPIPE
// and the stop signals at their defaults, whatever the device itself blocks or ignores.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/base/Expected.h"
#include "platform/device/PluginProcess.h"

namespace platform::device {

// -1 for a descriptor means /dev/null. Fails, saying why, when the program cannot be started.
Expected<pid_t, std::string> spawnProgram(const PluginCommand& command, int input, int output);

}  // namespace platform::device
