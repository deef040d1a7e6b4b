// What a plug-in run that ended by itself gave: its exit status and both outputs.
#pragma once

#include <string>

namespace platform::process {

struct PluginOutput {
  int exitStatus = 0;
  std::string output;       // standard output, whole
  std::string errorOutput;  // standard error, up to kMaxErrorOutputBytes
};

}  // namespace platform::process
