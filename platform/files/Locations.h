// The directories a phone would give an app, laid out under the device root:
//   <root>/AppGroups/<identifier>/          an app group's shared container
//   <root>/Apps/<name>/Documents|Library/Caches|tmp/   the app's own directories
//   <root>/Device/                          the device shell's own state
// Each call creates its directory on demand (with any missing parent, each new folder the
// owner's alone, 0700) and gives nothing when it cannot.
//
//   if (auto container = platform::files::containerURL("group.example.shared")) { ... }
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform::files {

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share when
// $HOME is absolute; nothing otherwise.
std::optional<std::filesystem::path> dataHomeFolder();
// The device root as configured (not created), absolute: a relative one is taken from the
// working directory.
std::filesystem::path deviceRoot();
// <root>/AppGroups/<identifier>; nothing when the identifier is not a single plain path
// component or the folder cannot be created.
std::optional<std::filesystem::path> containerURL(std::string_view groupIdentifier);
// <root>/Apps/<applicationName>, home of the app's own preferences.
std::optional<std::filesystem::path> applicationDirectory();
// <root>/Apps/<applicationName>/Documents.
std::optional<std::filesystem::path> documentsDirectory();
// <root>/Apps/<applicationName>/Library/Caches.
std::optional<std::filesystem::path> cachesDirectory();
// <root>/Apps/<applicationName>/tmp; falls back to the system's temporary directory when the
// app's own cannot be created, so there is always somewhere to write working files.
std::filesystem::path temporaryDirectory();
// <root>/Device, the device shell's own state.
std::optional<std::filesystem::path> deviceDirectory();

}  // namespace platform::files
