// How the device starts a plug-in program for one request: which program, which device root to
// hand it, how long to wait and how much answer to accept.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace platform::plugin {

struct PluginInvocation {
  std::filesystem::path program;
  // Passed as --device-root; none: the plug-in finds its root as the device did not say.
  std::optional<std::filesystem::path> deviceRoot;
  // Past this the plug-in (and its process group) is killed and the request fails.
  std::chrono::milliseconds timeout{5000};
  // A longer answer is refused. Widget answers are under 2 MiB (five JPEG thumbnails in base64).
  std::size_t maximumAnswerBytes = 4u * 1024u * 1024u;
};

}  // namespace platform::plugin
