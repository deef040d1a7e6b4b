// Why a plug-in run gave no exit status of its own, with a description for the log.
#pragma once

#include <string>

namespace platform::process {

enum class PluginFailureKind {
  cannotStart,     // no such program, not executable, or no pipes or process to be had
  timedOut,        // still running at the time-out; killed
  outputTooLarge,  // wrote more than maxOutputBytes; killed
  killedBySignal,  // ended by a signal it did not catch
};

struct PluginFailure {
  PluginFailureKind kind;
  std::string description;  // one readable sentence, fit for the process log
  std::string errorOutput;  // what it wrote on standard error before it failed
};

}  // namespace platform::process
