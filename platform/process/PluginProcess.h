// Runs a plug-in program once: starts it (spawnProcess) in a process group of its own with pipes
// for its three standard streams, writes the input to its standard input, reads its standard
// output and error until it ends, and kills the group when it overruns its time or output
// bounds. Blocks the calling thread; safe from any thread.
//
//   auto ran = platform::process::runPlugin({.program = path, .arguments = {"--device-root", root},
//                                            .input = request});
//   if (!ran) { platform::log::write(ran.error().description); return; }
//   if (ran->exitStatus == 0) use(ran->output);
#pragma once

#include "platform/base/Expected.h"
#include "platform/process/PluginFailure.h"
#include "platform/process/PluginLaunch.h"
#include "platform/process/PluginOutput.h"

namespace platform::process {

// The run's exit status and outputs, or why it gave none. A program that exits before reading
// all of its input is not a failure: its status and output count.
Expected<PluginOutput, PluginFailure> runPlugin(const PluginLaunch& launch);

}  // namespace platform::process
