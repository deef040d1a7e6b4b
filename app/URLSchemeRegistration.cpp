/*
 * Registers the program as the desktop handler for its URL scheme. registerURLScheme writes a
 * desktop entry whose Exec line runs the executable with "--open-url %u" into the given
 * applications folder. Unless told to skip, it then runs xdg-mime to make that entry the scheme's
 * default; when xdg-mime is not on PATH, the entry is still written and success is returned.
 * applicationsFolder supplies the folder under XDG_DATA_HOME or HOME, and executablePath reads the
 * running binary's path from /proc/self/exe.
 */
#include "app/URLSchemeRegistration.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace ombri {
namespace {

using platform::Expected;
using platform::Unexpected;

// Quotes an Exec argument as desktop entries require: in double quotes, with the double quote,
// backquote, dollar and backslash escaped by a backslash, then every backslash doubled once more
// for the string value itself; a percent sign is doubled so that it is no field code.
std::string execArgument(const std::string& argument) {
  // Escaping happens in two layers. For /opt/a$b the output is "/opt/a\\$b": the string-value
  // unescape leaves \$, and Exec quoting then leaves $. A single backslash becomes four, and %
  // becomes %%.
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

std::optional<std::filesystem::path> programOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With PATH unset a fixed default list is searched; empty and relative entries are skipped, so
  // the result never depends on the current directory.
  std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty() || folder.front() != '/') continue;
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    // The first executable match in PATH order wins.
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Runs `arguments` without a shell and waits for it; true when it exits with status 0.
bool runProgram(const std::filesystem::path& program, std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn runs the program by its full path with this process's environment, so no shell
  // parses the arguments.
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other failure counts as a failed run.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string desktopEntryText(const std::filesystem::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Ombri Recipes\n"
         "Comment=Open Ombri Recipes links in the running app\n"
         "Exec=" +
         execArgument(executable.string()) +
         " --open-url %u\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=x-scheme-handler/" +
         std::string(kURLScheme) + ";\n";
}

std::optional<std::filesystem::path> applicationsFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') {
    return std::filesystem::path(dataHome) / "applications";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return std::filesystem::path(home) / ".local/share/applications";
}

std::optional<std::filesystem::path> executablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

Expected<std::filesystem::path, std::string> registerURLScheme(
    const std::filesystem::path& executable, const std::filesystem::path& folder,
    DefaultHandlerStep defaultHandler) {
  // A line break in the path would split the Exec value into further lines of the entry, so such
  // paths are refused.
  if (executable.string().find_first_of("\n\r") != std::string::npos) {
    return Unexpected(std::string("the program's path holds a line break"));
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Unexpected("cannot create " + folder.string() + ": " + error.message());
  std::filesystem::path entry = folder / kDesktopEntryName;
  // The entry is truncated and rewritten on each call; checking the stream after close catches
  // failures from both the write and the close.
  std::ofstream file(entry, std::ios::binary | std::ios::trunc);
  file << desktopEntryText(executable);
  file.close();
  if (!file) return Unexpected("cannot write " + entry.string());
  if (defaultHandler == DefaultHandlerStep::skip) return entry;
  // Without xdg-mime on PATH the written entry is returned as success, and the default handler is
  // left unchanged.
  if (auto xdgMime = programOnPath("xdg-mime")) {
    std::string mimeType = "x-scheme-handler/" + std::string(kURLScheme);
    if (!runProgram(*xdgMime, {"xdg-mime", "default", std::string(kDesktopEntryName), mimeType})) {
      return Unexpected("xdg-mime could not make " + entry.string() + " the default for " +
                        mimeType);
    }
  }
  return entry;
}

}  // namespace ombri
