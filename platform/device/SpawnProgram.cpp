/*
 * Starts a program with posix_spawn. File actions wire its standard input and output, and spawn
 * attributes reset its signals. The program's own path becomes argv[0], and it gets the device's
 * environment.
 */
#include "platform/device/SpawnProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace platform::device {
namespace {

// A real descriptor is dup2'd onto the stream; -1 opens /dev/null there in the given mode instead.
void takeStream(posix_spawn_file_actions_t& actions, int fd, int stream, int mode) {
  if (fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, fd, stream);
  } else {
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", mode, 0);
  }
}

}  // namespace

Expected<pid_t, std::string> spawnProgram(const PluginCommand& command, int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  takeStream(actions, input, STDIN_FILENO, O_RDONLY);
  takeStream(actions, output, STDOUT_FILENO, O_WRONLY);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // SIGPIPE among the defaults undoes runPlugin's SIG_IGN, which an ignored signal would otherwise
  // carry across exec into the program.
  for (int signal : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string program = command.program.string();
  // posix_spawn wants non-const char*, so the arguments are copied into strings that live past the
  // call.
  std::vector<std::string> arguments = command.arguments;
  std::vector<char*> argv{program.data()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) return Unexpected("cannot start " + program + ": " + std::strerror(status));
  return pid;
}

}  // namespace platform::device
