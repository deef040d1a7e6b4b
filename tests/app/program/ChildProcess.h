// A program started by a test, with its standard output and error read through pipes and its
// end awaited with a real-time limit, so that a hung program fails the test instead of hanging
// it. Killed at destruction if it still runs.
//
//   ChildProcess app({binary, "--device-root", root}, {{"OMBRI_CATALOGUE_URL", url}});
//   auto line = app.readOutputLine(60);
//   app.signal(SIGTERM);
//   auto status = app.waitForExit(10);
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ombri::testing {

class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> arguments,
               std::vector<std::pair<std::string, std::string>> extraEnvironment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // The next line of standard output without its line break; nothing on end of output or when
  // `seconds` of real time pass first.
  std::optional<std::string> readOutputLine(double seconds);
  // Everything standard output still gives until it ends.
  std::string remainingOutput();
  // Standard error as far as it has been read (all of it once the program has ended).
  const std::string& errorOutput() const { return error_; }
  void signal(int signalNumber) const;
  // The exit status, -1 when killed by a signal; nothing when `seconds` pass first.
  std::optional<int> waitForExit(double seconds);

 private:
  void drainError();

  pid_t pid_ = -1;
  int pidDescriptor_ = -1;
  int output_ = -1;
  int errorPipe_ = -1;
  std::string outputBuffer_;
  std::string error_;
  bool errorOpen_ = true;
  bool reaped_ = false;
};

// Runs the program to its end (at most `seconds`) and gives its status and both outputs.
struct ProgramRun {
  std::optional<int> status;
  std::string output;
  std::string error;
};
ProgramRun runProgram(std::vector<std::string> arguments, double seconds,
                      std::vector<std::pair<std::string, std::string>> extraEnvironment = {});

}  // namespace ombri::testing
