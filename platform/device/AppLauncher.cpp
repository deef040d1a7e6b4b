#include "platform/device/AppLauncher.h"

#include <sys/wait.h>

#include <thread>

#include "platform/device/SpawnProgram.h"

namespace platform::device {

Expected<void, std::string> launchDetached(const PluginCommand& command) {
  auto pid = spawnProgram(command, -1, -1);
  if (!pid) return Unexpected(pid.error());
  // The program outlives this call; a thread of its own reaps it so it leaves no zombie.
  std::thread([pid = *pid] { waitpid(pid, nullptr, 0); }).detach();
  return {};
}

}  // namespace platform::device
