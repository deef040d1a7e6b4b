/*
 * Spawns a test's program with its standard output and error on two pipes, then lets the test read
 * output lines, send signals and wait for the exit, all under a real-time deadline. While waiting,
 * a pidfd for the child and the error pipe are polled together, so standard error is read into
 * error_ whenever it has data. outputBuffer_ keeps any output read past the last line returned.
 * reaped_ records that waitpid ran, so the destructor kills and reaps only a child that was not
 * waited for. runProgram does one whole run: it waits, then takes the rest of standard output,
 * then the error text.
 */
#include "tests/app/program/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>

// The process's own environment, which environmentWith copies as the child's base.
extern char** environ;

namespace ombri::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Gives poll()'s timeout in milliseconds. It is clamped to 0 once the deadline has passed, so a
// late call polls once without waiting instead of passing a negative timeout, which poll treats as
// endless.
int millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

Clock::time_point deadlineAfter(double seconds) {
  // The cast drops fractions below a millisecond, so 0.0005 seconds gives a deadline of now.
  return Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// Appends what `fd` has now; false at end of data.
bool readAvailable(int fd, std::string& into) {
  std::array<char, 4096> buffer{};
  ssize_t count = ::read(fd, buffer.data(), buffer.size());
  // End of data (0) and errors return false. An interrupted read returns true, so calling loops
  // simply read again.
  if (count <= 0) return count < 0 && errno == EINTR;
  into.append(buffer.data(), static_cast<std::size_t>(count));
  return true;
}

std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    bool replaced = false;
    // An extra entry replaces an inherited one of the same name. With extra {{"A","1"}}, an
    // inherited "A=0" is dropped and "A=1" is appended after the rest. "AB=0" stays, because the
    // match includes the '='.
    for (const auto& [name, value] : extra) replaced |= text.starts_with(name + "=");
    if (!replaced) environment.push_back(text);
  }
  for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
  return environment;
}

// Builds the null-terminated char* array that posix_spawn takes. The pointers point into `texts`,
// so `texts` must outlive the spawn and must not change size meanwhile.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> arguments,
                           std::vector<std::pair<std::string, std::string>> extraEnvironment) {
  int outputPipe[2];
  int errorPipe[2];
  // Both pipes are close-on-exec. The dup2 actions below give the child plain copies on
  // descriptors 1 and 2, so the child keeps no other pipe end open.
  if (::pipe2(outputPipe, O_CLOEXEC) != 0) return;
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
  std::vector<std::string> environment = environmentWith(extraEnvironment);
  auto argv = pointers(arguments);
  auto envp = pointers(environment);
  // argv[0] is used as a path and not searched on PATH. On failure pid_ becomes -1, so started()
  // reports false and the destructor sends no signal.
  if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(outputPipe[1]);
  ::close(errorPipe[1]);
  // The parent's write ends were closed just above, so these read ends see end of data once the
  // child side has closed its copies.
  output_ = outputPipe[0];
  errorPipe_ = errorPipe[0];
  // A pidfd becomes readable when the child ends, which lets waitForExit poll for the exit
  // together with the error pipe.
  if (pid_ > 0) pidDescriptor_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  // A child that was never reaped is killed and reaped here, so a test that times out leaves no
  // process behind.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {output_, errorPipe_, pidDescriptor_}) {
    if (fd >= 0) ::close(fd);
  }
}

std::optional<std::string> ChildProcess::readOutputLine(double seconds) {
  auto deadline = deadlineAfter(seconds);
  for (;;) {
    // A line already in the buffer is returned before any poll, so several lines read in one chunk
    // come out one per call.
    if (std::size_t end = outputBuffer_.find('\n'); end != std::string::npos) {
      std::string line = outputBuffer_.substr(0, end);
      outputBuffer_.erase(0, end + 1);
      return line;
    }
    std::array<pollfd, 2> waiting{pollfd{output_, POLLIN, 0},
                                  pollfd{errorOpen_ ? errorPipe_ : -1, POLLIN, 0}};
    // A timeout or a poll error gives nothing. The deadline is fixed on entry, so time spent on
    // earlier chunks counts against it.
    if (::poll(waiting.data(), waiting.size(), millisecondsLeft(deadline)) <= 0) {
      return std::nullopt;
    }
    if (waiting[1].revents != 0) errorOpen_ = readAvailable(errorPipe_, error_);
    // End of output gives nothing even if a partial line is still buffered; remainingOutput
    // returns that partial line.
    if (waiting[0].revents != 0 && !readAvailable(output_, outputBuffer_)) return std::nullopt;
  }
}

std::string ChildProcess::remainingOutput() {
  // Reads until end of data, blocking in the meantime. It then hands over the buffer and empties
  // it, including any partial last line.
  while (readAvailable(output_, outputBuffer_)) {
  }
  return std::exchange(outputBuffer_, {});
}

void ChildProcess::drainError() {
  while (errorOpen_ && readAvailable(errorPipe_, error_)) {
  }
}

void ChildProcess::signal(int signalNumber) const { ::kill(pid_, signalNumber); }

std::optional<int> ChildProcess::waitForExit(double seconds) {
  auto deadline = deadlineAfter(seconds);
  // Standard error is read while waiting, so a chatty program never blocks on a full pipe.
  for (;;) {
    // poll() skips a negative descriptor, so an ended standard error stops waking us.
    std::array<pollfd, 2> waiting{pollfd{pidDescriptor_, POLLIN, 0},
                                  pollfd{errorOpen_ ? errorPipe_ : -1, POLLIN, 0}};
    if (::poll(waiting.data(), waiting.size(), millisecondsLeft(deadline)) <= 0) {
      return std::nullopt;
    }
    if (waiting[1].revents != 0) errorOpen_ = readAvailable(errorPipe_, error_);
    // The pidfd is readable only after the child has ended, so the waitpid below returns without
    // blocking.
    if (waiting[0].revents != 0) break;
  }
  int status = 0;
  ::waitpid(pid_, &status, 0);
  reaped_ = true;
  // Reads the rest of standard error after reaping, so errorOutput is complete when a status is
  // returned.
  drainError();
  // A child ended by a signal, for example after signal(SIGKILL), gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun runProgram(std::vector<std::string> arguments, double seconds,
                      std::vector<std::pair<std::string, std::string>> extraEnvironment) {
  ChildProcess program(std::move(arguments), std::move(extraEnvironment));
  ProgramRun run;
  run.status = program.waitForExit(seconds);
  // Output is taken only after an exit. On timeout run.output stays empty and the destructor kills
  // the program.
  if (run.status) run.output = program.remainingOutput();
  run.error = program.errorOutput();
  return run;
}

}  // namespace ombri::testing
