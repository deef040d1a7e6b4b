/*
 * Registers this program with the desktop by writing two text files under the given data folder
 * and then running the desktop's tools. registerURLScheme first refuses paths with line breaks. It
 * then writes the desktop entry and the MIME package, and only after that, unless told to skip,
 * runs xdg-mime and update-mime-database where PATH has them. The first failing step ends the run
 * and leaves any file already written in place; a missing tool is no failure.
 */
#include "app/program/URLSchemeRegistration.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/process/SpawnProcess.h"

namespace ombri {
namespace {

using platform::Expected;
using platform::Unexpected;

// Quotes an Exec argument as desktop entries require: in double quotes, with the double quote,
// backquote, dollar and backslash escaped by a backslash, then every backslash doubled once more
// for the string value itself; a percent sign is doubled so that it is no field code.
std::string execArgument(const std::string& argument) {
  // Trace for /a$b\c: the dollar becomes \\$ and the backslash becomes \\\\, giving "/a\\$b\\\\c",
  // while 50% becomes "50%%".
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
  // Falls back to a fixed list when PATH is unset. Empty and relative entries are skipped, and the
  // first folder holding an executable of that name wins, so PATH "bin:/usr/bin" searches only
  // /usr/bin.
  std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty() || folder.front() != '/') continue;
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Runs the program without a shell and waits for it; true when it exits with status 0.
bool runProgram(const std::filesystem::path& program, std::vector<std::string> arguments) {
  auto pid =
      platform::process::spawnProcess({.program = program, .arguments = std::move(arguments)});
  // Also false when the process cannot be spawned.
  return pid && platform::process::waitForExit(*pid) == 0;
}

bool holdsLineBreak(const std::filesystem::path& path) {
  // A desktop entry is read line by line and Exec quoting cannot carry a line break, so such a
  // path would split the entry.
  return path.string().find_first_of("\n\r") != std::string::npos;
}

Expected<void, std::string> writeFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  // An existing folder is no error. The stream is checked only after close, so a failed open,
  // write or flush all show up there.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    return Unexpected("cannot create " + path.parent_path().string() + ": " + error.message());
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) return Unexpected("cannot write " + path.string());
  return {};
}

Expected<void, std::string> makeDefaultHandler(const std::filesystem::path& entry) {
  auto xdgMime = programOnPath("xdg-mime");
  // A missing tool counts as success. The tool gets the entry's file name, not its path; the path
  // only appears in the error text.
  if (!xdgMime) return {};
  std::string mimeType = "x-scheme-handler/" + std::string(kURLScheme);
  if (!runProgram(*xdgMime, {"default", std::string(kDesktopEntryName), mimeType})) {
    return Unexpected("xdg-mime could not make " + entry.string() + " the default for " + mimeType);
  }
  return {};
}

// File managers read the compiled database, not the packages: without this run the new type is
// only known after the next system-wide update.
Expected<void, std::string> updateMimeDatabase(const std::filesystem::path& mimeFolder) {
  auto update = programOnPath("update-mime-database");
  if (!update) return {};
  if (!runProgram(*update, {mimeFolder.string()})) {
    return Unexpected("update-mime-database could not update " + mimeFolder.string());
  }
  return {};
}

}  // namespace

std::string desktopEntryText(const std::filesystem::path& executable,
                             const std::filesystem::path& deviceRoot) {
  // The desktop replaces %u with the opened link. With /usr/bin/OmbriRecipes and /srv/root the
  // Exec line is "/usr/bin/OmbriRecipes" --device-root "/srv/root" --open-url %u.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Ombri Recipes\n"
         "Comment=Open Ombri Recipes links in the running app\n"
         "Exec=" +
         execArgument(executable.string()) + " --device-root " + execArgument(deviceRoot.string()) +
         " --open-url %u\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=x-scheme-handler/" +
         std::string(kURLScheme) + ";\n";
}

std::string backupMimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kBackupMimeType) +
         "\">\n"
         "    <comment>Ombri Recipes backup</comment>\n"
         "    <sub-class-of type=\"application/zip\"/>\n"
         "    <glob pattern=\"*.ombrirecipesdata\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::optional<std::filesystem::path> executablePath() {
  std::error_code error;
  // Reads the link that Linux's proc file system keeps to the running executable; any error gives
  // nothing.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

Expected<RegisteredFiles, std::string> registerURLScheme(const std::filesystem::path& executable,
                                                         const std::filesystem::path& deviceRoot,
                                                         const std::filesystem::path& dataHome,
                                                         DesktopToolsStep desktopTools) {
  if (holdsLineBreak(executable))
    return Unexpected(std::string("the program's path holds a line break"));
  if (holdsLineBreak(deviceRoot))
    return Unexpected(std::string("the device root's path holds a line break"));
  RegisteredFiles files{.desktopEntry = dataHome / "applications" / kDesktopEntryName,
                        .mimePackage = dataHome / "mime/packages" / kMimePackageName};
  if (auto written = writeFile(files.desktopEntry, desktopEntryText(executable, deviceRoot));
      !written) {
    return Unexpected(written.error());
  }
  if (auto written = writeFile(files.mimePackage, backupMimePackageText()); !written) {
    return Unexpected(written.error());
  }
  // With the tools skipped, both files are still written where the result says.
  if (desktopTools == DesktopToolsStep::skip) return files;
  if (auto made = makeDefaultHandler(files.desktopEntry); !made) return Unexpected(made.error());
  // Compiles <dataHome>/mime, whose packages folder now holds the new package.
  if (auto updated = updateMimeDatabase(dataHome / "mime"); !updated) {
    return Unexpected(updated.error());
  }
  return files;
}

}  // namespace ombri
