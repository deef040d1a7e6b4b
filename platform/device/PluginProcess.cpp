/*
 * Runs one plug-in as a child process over two pipes. runPlugin makes the pipes and spawns the
 * program on their far ends. exchange then feeds the request and drains the answer in one poll
 * loop until the program closes its output, the deadline passes, or the answer outgrows the cap.
 * awaitExit collects the exit status within the time left. PipeEnd closes each descriptor on every
 * return path, and a child that times out or floods its answer is killed and reaped.
 */
#include "platform/device/PluginProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/device/SpawnProgram.h"

namespace platform::device {
namespace {

using Clock = std::chrono::steady_clock;

// One end of a pipe, closed when it goes.
class PipeEnd {
 public:
  explicit PipeEnd(int fd = -1) : fd_(fd) {}
  ~PipeEnd() { close(); }
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Pipes {
  PipeEnd inputRead, inputWrite, outputRead, outputWrite;
};

// With close-on-exec the pipe ends themselves don't pass into the child; only the copies dup2'd
// onto its standard streams survive exec. Non-blocking device ends keep feed and drain from
// stalling the loop.
Expected<void, std::string> makePipes(Pipes& pipes) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0) return Unexpected(std::string(std::strerror(errno)));
  if (pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return Unexpected(std::string(std::strerror(errno)));
  }
  pipes.inputRead.reset(input[0]);
  pipes.inputWrite.reset(input[1]);
  pipes.outputRead.reset(output[0]);
  pipes.outputWrite.reset(output[1]);
  fcntl(pipes.inputWrite.get(), F_SETFL, O_NONBLOCK);
  fcntl(pipes.outputRead.get(), F_SETFL, O_NONBLOCK);
  return {};
}

// Writes what the pipe takes now; true when all is written.
bool feed(int fd, const std::string& input, std::size_t& written) {
  while (written < input.size()) {
    ssize_t count = ::write(fd, input.data() + written, input.size() - written);
    // EAGAIN or EINTR means the pipe is full for now, and feeding resumes on the next pass. Any
    // other error, such as EPIPE, counts as done.
    if (count < 0) return errno != EAGAIN && errno != EINTR;  // a closed reader ends feeding
    written += static_cast<std::size_t>(count);
  }
  return true;
}

enum class Drain { open, closed, tooLarge };

// Reads until the pipe is empty for now (open), at end of file or on a read error (closed), or
// once the answer passes the cap. With a 4 MiB cap, 4 MiB plus one byte is tooLarge.
Drain drain(int fd, std::string& output, std::size_t cap) {
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return Drain::closed;
    if (count < 0) return (errno == EAGAIN || errno == EINTR) ? Drain::open : Drain::closed;
    output.append(buffer, static_cast<std::size_t>(count));
    if (output.size() > cap) return Drain::tooLarge;
  }
}

void killAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Exchanges input and output until the program closes its output, or time or size runs out.
Expected<std::string, std::string> exchange(const PluginCommand& command, Pipes& pipes,
                                            const std::string& input) {
  auto deadline = Clock::now() + command.timeout;
  std::string output;
  std::size_t written = 0;
  for (;;) {
    // Once everything is written, closing the write end gives the program end of file on its
    // input.
    if (pipes.inputWrite.get() >= 0 && feed(pipes.inputWrite.get(), input, written)) {
      pipes.inputWrite.close();
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return Unexpected("no answer within " + std::to_string(command.timeout.count()) + " ms");
    // When input is done, only the output descriptor is polled. The wait is bounded by the time
    // left, and drain runs after every wake-up, timed out or not.
    pollfd fds[2] = {{pipes.outputRead.get(), POLLIN, 0}, {pipes.inputWrite.get(), POLLOUT, 0}};
    poll(fds, pipes.inputWrite.get() >= 0 ? 2 : 1, static_cast<int>(left.count()));
    switch (drain(pipes.outputRead.get(), output, command.maximumAnswerBytes)) {
      case Drain::closed:
        return output;
      case Drain::tooLarge:
        return Unexpected("answer larger than " + std::to_string(command.maximumAnswerBytes) +
                          " bytes");
      case Drain::open:
        break;
    }
  }
}

// Waits for the exit that follows closed output, within what is left of the time.
Expected<int, std::string> awaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return Unexpected("ended by signal " + std::to_string(WTERMSIG(status)));
    }
    if (Clock::now() >= deadline) {
      killAndReap(pid);
      return Unexpected(std::string("closed its output but did not exit"));
    }
    usleep(1000);
  }
}

}  // namespace

Expected<PluginAnswer, std::string> runPlugin(const PluginCommand& command,
                                              const std::string& input) {
  Pipes pipes;
  if (auto made = makePipes(pipes); !made) return Unexpected("cannot make pipes: " + made.error());
  // A plug-in that exits without reading its request must not end the device with SIGPIPE.
  static std::once_flag ignorePipeSignal;
  std::call_once(ignorePipeSignal, [] { signal(SIGPIPE, SIG_IGN); });
  auto pid = spawnProgram(command, pipes.inputRead.get(), pipes.outputWrite.get());
  if (!pid) return Unexpected(pid.error());
  // The parent drops its copies of the child's ends. The program's exit then closes the output
  // pipe for good, which ends exchange with Drain::closed, and writes fail once it stops reading.
  pipes.inputRead.close();
  pipes.outputWrite.close();
  auto started = Clock::now();
  auto output = exchange(command, pipes, input);
  if (!output) {
    killAndReap(*pid);
    return Unexpected(output.error());
  }
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  // The exit wait gets what remains of the timeout, but at least 100 ms. A 5000 ms timeout with
  // 4980 ms spent still waits 100 ms, not 20.
  auto status = awaitExit(*pid, std::max(command.timeout - spent, std::chrono::milliseconds(100)));
  if (!status) return Unexpected(status.error());
  return PluginAnswer{.exitStatus = *status, .output = std::move(*output)};
}

}  // namespace platform::device
