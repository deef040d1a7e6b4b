#include "platform/process/PluginProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/process/SpawnProcess.h"

namespace platform::process {

namespace {

using Clock = std::chrono::steady_clock;

// One end of a pipe, closed when it goes out of scope.
class OwnedDescriptor {
 public:
  OwnedDescriptor() = default;
  explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
  OwnedDescriptor(OwnedDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    if (this != &other) {
      close();
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }
  ~OwnedDescriptor() { close(); }
  int get() const { return descriptor_; }
  bool isOpen() const { return descriptor_ >= 0; }
  void close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_ = -1;
};

struct Pipe {
  OwnedDescriptor read;
  OwnedDescriptor write;
};

std::optional<Pipe> makePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{OwnedDescriptor(ends[0]), OwnedDescriptor(ends[1])};
}

PluginFailure failure(PluginFailureKind kind, std::string description, std::string errors = {}) {
  return {kind, std::move(description), std::move(errors)};
}

// While alive, a write to a pipe whose reader has gone fails with EPIPE instead of ending the
// process; a SIGPIPE raised meanwhile is taken before the old mask returns.
class BlockedBrokenPipeSignal {
 public:
  BlockedBrokenPipeSignal() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
  }
  ~BlockedBrokenPipeSignal() {
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeSignal_, nullptr, &noWait) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipeSignal_;
  sigset_t previous_;
};

struct Spawned {
  pid_t pid = -1;
  OwnedDescriptor input;   // the program's standard input, written by us
  OwnedDescriptor output;  // its standard output
  OwnedDescriptor errors;  // its standard error
};

Expected<Spawned, PluginFailure> spawn(const PluginLaunch& launch) {
  auto in = makePipe(), out = makePipe(), err = makePipe();
  if (!in || !out || !err) {
    return Unexpected(failure(PluginFailureKind::cannotStart,
                              std::string("no pipes for a plug-in: ") + std::strerror(errno)));
  }
  // A group of its own, so a time-out kills whatever the plug-in started too.
  auto pid = spawnProcess({.program = launch.program,
                           .arguments = launch.arguments,
                           .input = ChildStream::from(in->read.get()),
                           .output = ChildStream::from(out->write.get()),
                           .errors = ChildStream::from(err->write.get()),
                           .group = ProcessGroup::own});
  if (!pid) return Unexpected(failure(PluginFailureKind::cannotStart, pid.error()));
  Spawned spawned;
  spawned.pid = *pid;
  spawned.input = std::move(in->write);
  spawned.output = std::move(out->read);
  spawned.errors = std::move(err->read);
  ::fcntl(spawned.input.get(), F_SETFL, O_NONBLOCK);
  return spawned;
}

void killGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int ignored = 0;
  while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
}

// Appends what the pipe holds, keeping at most `keepAtMost` bytes in `text` and counting the
// rest in `dropped`; closes the pipe at end of output or on a read error.
void drainInto(OwnedDescriptor& descriptor, std::string& text, std::size_t keepAtMost,
               std::size_t& dropped) {
  std::array<char, 65536> buffer;
  ssize_t count = ::read(descriptor.get(), buffer.data(), buffer.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) {
    descriptor.close();
    return;
  }
  const auto received = static_cast<std::size_t>(count);
  const std::size_t room = keepAtMost > text.size() ? keepAtMost - text.size() : 0;
  text.append(buffer.data(), std::min(room, received));
  if (received > room) dropped += received - room;
}

// Writes what the pipe takes; closes it once everything is written or the reader has gone.
void feed(OwnedDescriptor& descriptor, std::string_view input, std::size_t& written) {
  ssize_t count = ::write(descriptor.get(), input.data() + written, input.size() - written);
  if (count > 0) written += static_cast<std::size_t>(count);
  if ((count < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
    descriptor.close();
  }
}

int pidDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

std::optional<int> reap(pid_t pid) {
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = ::waitpid(pid, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == pid) return status;
  return std::nullopt;
}

// The poll time-out in milliseconds until the deadline; at most 50 ms when the program's end
// cannot be watched through a descriptor (older kernels).
int pollTimeout(Clock::time_point deadline, bool watchingExit) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  long milliseconds = std::max<long>(0, left.count());
  if (!watchingExit) milliseconds = std::min<long>(milliseconds, 50);
  return static_cast<int>(milliseconds);
}

}  // namespace

Expected<PluginOutput, PluginFailure> runPlugin(const PluginLaunch& launch) {
  BlockedBrokenPipeSignal blocked;
  auto spawned = spawn(launch);
  if (!spawned) return Unexpected(spawned.error());
  const Clock::time_point deadline = Clock::now() + launch.timeout;
  OwnedDescriptor exitWatch(pidDescriptor(spawned->pid));
  std::size_t written = 0, droppedOutput = 0, droppedErrors = 0;
  PluginOutput result;
  std::optional<int> status;
  if (launch.input.empty()) spawned->input.close();
  while (!status || spawned->output.isOpen() || spawned->errors.isOpen()) {
    if (Clock::now() >= deadline) {
      // Also after the program ended: whatever it started may still hold its outputs open.
      if (status)
        ::kill(-spawned->pid, SIGKILL);
      else
        killGroup(spawned->pid);
      return Unexpected(failure(PluginFailureKind::timedOut,
                                launch.program.string() + " gave no answer within " +
                                    std::to_string(launch.timeout.count()) + " ms; killed",
                                std::move(result.errorOutput)));
    }
    std::array<pollfd, 4> watched{{{spawned->input.get(), POLLOUT, 0},
                                   {spawned->output.get(), POLLIN, 0},
                                   {spawned->errors.get(), POLLIN, 0},
                                   {status ? -1 : exitWatch.get(), POLLIN, 0}}};
    int ready = ::poll(watched.data(), watched.size(), pollTimeout(deadline, exitWatch.isOpen()));
    if (ready < 0 && errno != EINTR) break;
    if (watched[0].revents) feed(spawned->input, launch.input, written);
    if (watched[1].revents)
      drainInto(spawned->output, result.output, launch.maxOutputBytes, droppedOutput);
    if (watched[2].revents)
      drainInto(spawned->errors, result.errorOutput, kMaxErrorOutputBytes, droppedErrors);
    if (droppedOutput > 0) {
      if (!status) killGroup(spawned->pid);
      return Unexpected(failure(PluginFailureKind::outputTooLarge,
                                launch.program.string() + " wrote more than " +
                                    std::to_string(launch.maxOutputBytes) + " bytes; killed",
                                std::move(result.errorOutput)));
    }
    if (!status) status = reap(spawned->pid);
  }
  if (!status) {
    killGroup(spawned->pid);
    return Unexpected(failure(PluginFailureKind::cannotStart,
                              std::string("lost track of a plug-in: ") + std::strerror(errno)));
  }
  if (WIFSIGNALED(*status)) {
    return Unexpected(
        failure(PluginFailureKind::killedBySignal,
                launch.program.string() + " ended by signal " + std::to_string(WTERMSIG(*status)),
                std::move(result.errorOutput)));
  }
  result.exitStatus = WEXITSTATUS(*status);
  return result;
}

}  // namespace platform::process
