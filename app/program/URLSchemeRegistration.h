// `OmbriRecipes --register-url-scheme`: makes the desktop hand "ombrirecipes:" links to this
// program, which forwards them to the app running on the same device root
// (OpenURLForwarding.h), and tells file managers that a ".ombrirecipesdata" file is a backup (a
// kind of ZIP archive). Installs a desktop entry and a shared-mime-info package in the user's
// data folder and makes the entry the scheme's default handler.
//
//   registerURLScheme(*executablePath(), deviceRoot(), *platform::files::dataHomeFolder());
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Expected.h"

namespace ombri {

inline constexpr std::string_view kURLScheme = "ombrirecipes";
inline constexpr std::string_view kDesktopEntryName = "ombrirecipes.desktop";
inline constexpr std::string_view kBackupMimeType = "application/x-ombrirecipes-backup";
inline constexpr std::string_view kMimePackageName = "ombrirecipes.xml";

// The text of the desktop entry whose Exec line runs `executable` with --device-root
// `deviceRoot` and --open-url, so a link reaches the app started on that root.
std::string desktopEntryText(const std::filesystem::path& executable,
                             const std::filesystem::path& deviceRoot);

// The shared-mime-info package declaring the backup file type: "*.ombrirecipesdata", a
// subclass of application/zip.
std::string backupMimePackageText();

// The absolute path of the running program.
std::optional<std::filesystem::path> executablePath();

// Whether the desktop's own tools run after the files are written (tests skip them).
enum class DesktopToolsStep { run, skip };

struct RegisteredFiles {
  std::filesystem::path desktopEntry;  // <dataHome>/applications/ombrirecipes.desktop
  std::filesystem::path mimePackage;   // <dataHome>/mime/packages/ombrirecipes.xml
};

// Writes the desktop entry and the MIME package under `dataHome` and then, unless skipped, runs
// those of `xdg-mime default ombrirecipes.desktop x-scheme-handler/ombrirecipes` and
// `update-mime-database <dataHome>/mime` that are installed.
platform::Expected<RegisteredFiles, std::string> registerURLScheme(
    const std::filesystem::path& executable, const std::filesystem::path& deviceRoot,
    const std::filesystem::path& dataHome, DesktopToolsStep desktopTools = DesktopToolsStep::run);

}  // namespace ombri
