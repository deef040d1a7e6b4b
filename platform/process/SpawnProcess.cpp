#include "platform/process/SpawnProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace platform::process {
namespace {

// posix_spawn's two settings objects, released with the call's scope.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The error number of the first step that failed, 0 when all were recorded.
int leadStream(posix_spawn_file_actions_t* actions, const ChildStream& stream, int target) {
  switch (stream.kind) {
    case ChildStream::Kind::inherited:
      return 0;
    case ChildStream::Kind::nullDevice:
      return posix_spawn_file_actions_addopen(actions, target, "/dev/null",
                                              target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    case ChildStream::Kind::descriptor:
      return posix_spawn_file_actions_adddup2(actions, stream.descriptor, target);
  }
  return EINVAL;
}

int describeStreams(posix_spawn_file_actions_t* actions, const SpawnOptions& options) {
  for (int status : {leadStream(actions, options.input, STDIN_FILENO),
                     leadStream(actions, options.output, STDOUT_FILENO),
                     leadStream(actions, options.errors, STDERR_FILENO)}) {
    if (status != 0) return status;
  }
  // After the streams are in place: every other descriptor goes, whether or not whoever opened
  // it (we, a library, a test harness) asked for close-on-exec. glibc uses close_range where
  // the kernel has it and walks /proc/self/fd where it has not.
  return posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);
}

// We block or take over SIGPIPE (writes to plug-ins), SIGINT and SIGTERM (orderly stops); a
// program we start expects them as a fresh process has them.
int describeSignals(posix_spawnattr_t* attributes, ProcessGroup group) {
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&defaults, signal);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (group == ProcessGroup::own) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(attributes, 0);
  }
  posix_spawnattr_setsigmask(attributes, &none);
  posix_spawnattr_setsigdefault(attributes, &defaults);
  return posix_spawnattr_setflags(attributes, flags);
}

}  // namespace

Expected<pid_t, std::string> spawnProcess(const SpawnOptions& options) {
  std::string program = options.program.string();
  SpawnSettings settings;
  int status = describeStreams(settings.actions(), options);
  if (status == 0) status = describeSignals(settings.attributes(), options.group);
  if (status != 0) return Unexpected("cannot start " + program + ": " + std::strerror(status));

  std::vector<std::string> arguments = options.arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  status = posix_spawn(&pid, program.c_str(), settings.actions(), settings.attributes(),
                       argv.data(), environ);
  if (status != 0) return Unexpected("cannot start " + program + ": " + std::strerror(status));
  return pid;
}

std::optional<int> waitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace platform::process
