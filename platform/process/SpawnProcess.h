// The one way this system starts another program. The child gets the standard streams it is
// handed and no other descriptor of ours (a leaked one would keep a pipe, socket or lock of ours
// alive as long as it runs), an empty signal mask and default handling of the signals we block
// or take over. No shell is involved; the environment is ours.
//
//   auto pid = platform::process::spawnProcess({.program = "/usr/bin/xdg-mime",
//                                               .arguments = {"default", entry, type}});
//   if (!pid) { platform::log::write(pid.error()); return; }
//   if (waitForExit(*pid) != 0) platform::log::write("xdg-mime failed");
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/base/Expected.h"
#include "platform/process/SpawnOptions.h"

namespace platform::process {

// The started program's process id, which the caller must wait for; or why it could not start
// ("cannot start PROGRAM: reason"). Safe from any thread.
Expected<pid_t, std::string> spawnProcess(const SpawnOptions& options);

// Waits for the program to end and gives its exit status; nothing when a signal ended it or it
// is not our child. Blocks the calling thread.
std::optional<int> waitForExit(pid_t pid);

}  // namespace platform::process
