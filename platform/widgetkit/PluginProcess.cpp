#include "platform/widgetkit/PluginProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"

extern char** environ;

namespace platform::widgetkit {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = ProtocolError::Kind;

constexpr int kExitRefused = 2;
constexpr auto kExitPollStep = std::chrono::milliseconds(5);

Unexpected<ProtocolError> failure(Kind kind, std::string why) {
  return Unexpected(ProtocolError{.kind = kind, .description = std::move(why)});
}

// One descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Spawned {
  pid_t pid = -1;
  Descriptor input;   // our end of the plug-in's standard input
  Descriptor output;  // our end of its standard output
};

std::string programName(const PluginInvocation& invocation) {
  return "Plug-in " + platform::log::quoted(invocation.program.filename().string());
}

// posix_spawn's attribute and file-action objects, released when done.
class SpawnSettings {
 public:
  SpawnSettings(int childInput, int childOutput) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, childInput, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, childOutput, STDOUT_FILENO);
    posix_spawnattr_init(&attributes_);
    // Its own process group, so that a time-out also ends whatever it started.
    posix_spawnattr_setpgroup(&attributes_, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

std::vector<std::string> argumentsOf(const PluginInvocation& invocation) {
  std::vector<std::string> arguments{invocation.program.string()};
  if (invocation.deviceRoot) {
    arguments.push_back("--device-root");
    arguments.push_back(invocation.deviceRoot->string());
  }
  return arguments;
}

Expected<Spawned, ProtocolError> spawn(const PluginInvocation& invocation) {
  // A socket for standard input, written with MSG_NOSIGNAL: a plug-in that quits without
  // reading cannot raise SIGPIPE in the device.
  int inputPair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0)
    return failure(Kind::couldNotStart, std::string("No socket: ") + std::strerror(errno));
  Spawned spawned;
  spawned.input = Descriptor(inputPair[0]);
  Descriptor childInput(inputPair[1]);
  int outputPipe[2];
  if (::pipe2(outputPipe, O_CLOEXEC) != 0)
    return failure(Kind::couldNotStart, std::string("No pipe: ") + std::strerror(errno));
  spawned.output = Descriptor(outputPipe[0]);
  Descriptor childOutput(outputPipe[1]);

  std::vector<std::string> arguments = argumentsOf(invocation);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  SpawnSettings settings(childInput.get(), childOutput.get());
  int error = ::posix_spawn(&spawned.pid, arguments[0].c_str(), settings.actions(),
                            settings.attributes(), argv.data(), environ);
  if (error != 0)
    return failure(Kind::couldNotStart,
                   programName(invocation) + " could not start: " + std::strerror(error));
  ::fcntl(spawned.input.get(), F_SETFL, O_NONBLOCK);
  ::fcntl(spawned.output.get(), F_SETFL, O_NONBLOCK);
  return spawned;
}

enum class Exchange { done, timedOut, tooLarge, failed };

int millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Writes `request` and reads standard output until it closes, all before the deadline.
Exchange exchange(Spawned& spawned, std::string_view request, std::string& answer,
                  std::size_t maximumBytes, Clock::time_point deadline) {
  std::size_t written = 0;
  if (request.empty()) spawned.input.reset();
  while (spawned.output.get() >= 0) {
    pollfd fds[2] = {{spawned.output.get(), POLLIN, 0}, {spawned.input.get(), POLLOUT, 0}};
    int ready = ::poll(fds, spawned.input.get() >= 0 ? 2 : 1, millisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Exchange::failed;
    if (ready == 0) return Exchange::timedOut;
    if (spawned.input.get() >= 0 && fds[1].revents != 0) {
      ssize_t sent = ::send(spawned.input.get(), request.data() + written, request.size() - written,
                            MSG_NOSIGNAL);
      if (sent > 0) written += static_cast<std::size_t>(sent);
      // Done, or the plug-in stopped reading: either way it has all it will take.
      if (written == request.size() || (sent < 0 && errno != EAGAIN && errno != EINTR))
        spawned.input.reset();
    }
    if (fds[0].revents != 0) {
      char buffer[64 * 1024];
      ssize_t count = ::read(spawned.output.get(), buffer, sizeof buffer);
      if (count > 0) answer.append(buffer, static_cast<std::size_t>(count));
      if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) spawned.output.reset();
      if (answer.size() > maximumBytes) return Exchange::tooLarge;
    }
  }
  return Exchange::done;
}

// True once the process has ended before the deadline, left unreaped (WNOWAIT) so that its
// process group id stays its own until the group is killed.
bool awaitExit(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    siginfo_t info{};
    int result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (result == 0 && info.si_pid == pid) return true;
    if (result < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    ::poll(nullptr, 0, static_cast<int>(kExitPollStep.count()));
  }
}

// Ends whatever the plug-in left running in its group, then reaps it for its status.
int reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

Expected<nlohmann::json, ProtocolError> readAnswer(const PluginInvocation& invocation,
                                                   const std::string& answer, int status) {
  std::string name = programName(invocation);
  if (WIFSIGNALED(status))
    return failure(Kind::failed, name + " ended by signal " + std::to_string(WTERMSIG(status)));
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto document = platform::json::parse(answer);
  if (code == kExitRefused) {
    const nlohmann::json* why = document && document->is_object() && document->contains("error")
                                    ? &(*document)["error"]
                                    : nullptr;
    std::string reason = why && why->is_string() ? why->get<std::string>() : "no reason given";
    return failure(Kind::refused, name + " refused the request: " + reason);
  }
  if (code != 0)
    return failure(Kind::failed, name + " ended with exit status " + std::to_string(code));
  if (!document)
    return failure(Kind::malformed,
                   name + " answered something that is not JSON: " + document.error().description);
  return std::move(*document);
}

}  // namespace

Expected<nlohmann::json, ProtocolError> runPlugin(const PluginInvocation& invocation,
                                                  const nlohmann::json& request) {
  auto text = platform::json::encode(request);
  if (!text)
    return failure(Kind::malformed,
                   "The request could not be encoded: " + text.error().description);
  text->push_back('\n');
  Clock::time_point deadline = Clock::now() + invocation.timeout;
  auto spawned = spawn(invocation);
  if (!spawned) return Unexpected(spawned.error());
  std::string answer;
  Exchange outcome = exchange(*spawned, *text, answer, invocation.maximumAnswerBytes, deadline);
  bool exited = outcome == Exchange::done && awaitExit(spawned->pid, deadline);
  int status = reap(spawned->pid);
  if (!exited) {
    if (outcome == Exchange::tooLarge)
      return failure(Kind::failed, programName(invocation) + " answered more than " +
                                       std::to_string(invocation.maximumAnswerBytes) + " bytes");
    if (outcome == Exchange::failed)
      return failure(Kind::failed, programName(invocation) + " could not be read");
    return failure(Kind::timedOut, programName(invocation) + " gave no answer within " +
                                       std::to_string(invocation.timeout.count()) +
                                       " ms and was stopped");
  }
  return readAnswer(invocation, answer, status);
}

}  // namespace platform::widgetkit
