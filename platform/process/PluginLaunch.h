// How to start one plug-in run: the program, its arguments, what it reads on standard input,
// and the bounds it must keep.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::process {

inline constexpr std::chrono::milliseconds kDefaultPluginTimeout{5000};
inline constexpr std::size_t kDefaultMaxOutputBytes = 4 * 1024 * 1024;
// Standard error is kept only for the log; beyond this its bytes are dropped, not refused.
inline constexpr std::size_t kMaxErrorOutputBytes = 64 * 1024;

struct PluginLaunch {
  std::filesystem::path program;
  std::vector<std::string> arguments{};  // after the program's own name
  std::string input{};                   // written to standard input, which is then closed
  // From start to exit; the program (and its process group) is killed when it runs longer.
  std::chrono::milliseconds timeout = kDefaultPluginTimeout;
  // Standard output longer than this is refused and the program killed.
  std::size_t maxOutputBytes = kDefaultMaxOutputBytes;
};

}  // namespace platform::process
