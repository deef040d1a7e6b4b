#include "platform/device/AppLauncher.h"

#include <thread>

#include "platform/process/SpawnProcess.h"

namespace platform::device {

Expected<void, std::string> launchDetached(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments) {
  auto pid = process::spawnProcess({.program = program,
                                    .arguments = arguments,
                                    .input = process::ChildStream::nullDevice(),
                                    .output = process::ChildStream::nullDevice(),
                                    .errors = process::ChildStream::inherited()});
  if (!pid) return Unexpected(pid.error());
  // The program outlives this call; a thread of its own reaps it so it leaves no zombie.
  std::thread([pid = *pid] { process::waitForExit(pid); }).detach();
  return {};
}

}  // namespace platform::device
