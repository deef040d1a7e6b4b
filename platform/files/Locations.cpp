/*
 * Works out the device root and the application name from a shared configuration, falling back to
 * the environment and the executable's name, and builds the app's folders beneath the root. The
 * configuration sits in a function-local static behind a mutex: configure replaces it, while
 * deviceRoot and applicationName read it under the lock. Every folder call goes through
 * directoryCreatedOnDemand, which creates missing levels and gives nothing unless a directory is
 * there afterwards. Paths are recomputed on each call, so a later configure changes only later
 * results.
 */
#include "platform/files/Locations.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/files/FileOperations.h"
#include "platform/files/FilesConfiguration.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

std::mutex& configurationMutex() {
  static std::mutex mutex;
  return mutex;
}

FilesConfiguration& currentConfiguration() {
  static FilesConfiguration configuration;
  return configuration;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Against the working directory: a relative root would otherwise mean other folders to code
// that makes paths relative to a folder of its own.
fs::path absoluteRoot(const fs::path& root) {
  // The error_code overload does not throw; when it fails, the root is kept as given.
  std::error_code error;
  fs::path absolute = fs::absolute(root, error);
  return error ? root : absolute;
}

fs::path defaultDeviceRoot() {
  // An empty variable counts as unset; for example, OMBRI_DEVICE_ROOT=data with working directory
  // /home/u gives /home/u/data.
  if (std::string root = environment("OMBRI_DEVICE_ROOT"); !root.empty()) return absoluteRoot(root);
  if (auto dataHome = dataHomeFolder()) return *dataHome / "ombri-recipes";
  return fs::temp_directory_path() / "ombri-recipes";
}

std::string defaultApplicationName() {
  std::error_code error;
  // /proc/self/exe links to the running executable; when it cannot be read, the name is
  // "Application".
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error && !executable.filename().empty()) return executable.filename().string();
  return "Application";
}

// A name that stays one folder below its parent: no separators, no "." or "..".
bool isPlainComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<fs::path> directoryCreatedOnDemand(const fs::path& path) {
  std::error_code error;
  // Both must hold: creation reports success and a directory really is at the path; an
  // is_directory error counts as none.
  if (!createDirectories(path) || !fs::is_directory(path, error)) return std::nullopt;
  return path;
}

std::optional<fs::path> applicationSubdirectory(const fs::path& relative) {
  std::optional<fs::path> application = applicationDirectory();
  if (!application) return std::nullopt;
  return directoryCreatedOnDemand(*application / relative);
}

std::string applicationName() {
  std::lock_guard lock(configurationMutex());
  const std::string& configured = currentConfiguration().applicationName;
  return configured.empty() ? defaultApplicationName() : configured;
}

}  // namespace

std::optional<fs::path> dataHomeFolder() {
  // A relative or empty value is ignored, because an empty path is not absolute.
  if (fs::path data = environment("XDG_DATA_HOME"); data.is_absolute()) return data;
  if (fs::path home = environment("HOME"); home.is_absolute()) return home / ".local" / "share";
  return std::nullopt;
}

void configure(FilesConfiguration configuration) {
  // The root is made absolute before the lock is taken, so a later change of working directory
  // does not move it.
  if (!configuration.deviceRoot.empty())
    configuration.deviceRoot = absoluteRoot(configuration.deviceRoot);
  std::lock_guard lock(configurationMutex());
  currentConfiguration() = std::move(configuration);
}

fs::path deviceRoot() {
  std::lock_guard lock(configurationMutex());
  const fs::path& configured = currentConfiguration().deviceRoot;
  // With no configured root, the default is recomputed, and the environment read again, on every
  // call.
  return configured.empty() ? defaultDeviceRoot() : configured;
}

std::optional<fs::path> containerURL(std::string_view groupIdentifier) {
  // "group.example.shared" passes; "..", "a/b" or an empty identifier give nothing before any
  // folder is created.
  if (!isPlainComponent(groupIdentifier)) return std::nullopt;
  return directoryCreatedOnDemand(deviceRoot() / "AppGroups" / fs::path(groupIdentifier));
}

std::optional<fs::path> applicationDirectory() {
  std::string name = applicationName();
  // A configured name is checked too, so a name holding '/' cannot reach outside Apps.
  if (!isPlainComponent(name)) return std::nullopt;
  return directoryCreatedOnDemand(deviceRoot() / "Apps" / name);
}

std::optional<fs::path> documentsDirectory() { return applicationSubdirectory("Documents"); }

std::optional<fs::path> cachesDirectory() {
  return applicationSubdirectory(fs::path("Library") / "Caches");
}

fs::path temporaryDirectory() {
  if (std::optional<fs::path> own = applicationSubdirectory("tmp")) return *own;
  std::error_code error;
  fs::path system = fs::temp_directory_path(error);
  // The system's folder is not created or checked; /tmp is the last resort when even it cannot be
  // found.
  return error ? fs::path("/tmp") : system;
}

std::optional<fs::path> deviceDirectory() {
  return directoryCreatedOnDemand(deviceRoot() / "Device");
}

}  // namespace platform::files
