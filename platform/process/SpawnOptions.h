// How to start one program: what it runs, its arguments, where its three standard streams lead
// and whether it gets a process group of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/ChildStream.h"

namespace platform::process {

enum class ProcessGroup {
  ours,  // it stays in our group, so it gets the terminal's signals as we do
  own,   // a group of its own, so that killing the group ends whatever it started too
};

struct SpawnOptions {
  // Run as given, with no search of PATH; also the program's own name (argv[0]).
  std::filesystem::path program;
  std::vector<std::string> arguments{};  // after the program's own name
  ChildStream input{};
  ChildStream output{};
  ChildStream errors{};
  ProcessGroup group = ProcessGroup::ours;
};

}  // namespace platform::process
