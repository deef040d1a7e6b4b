// `OmbriRecipes --register-url-scheme`: makes the desktop hand "ombrirecipes:" links to this
// program, which forwards them to the running app (OpenURLForwarding.h). Installs a desktop
// entry in the user's applications folder and makes it the scheme's default handler.
//
//   registerURLScheme(executablePath(), applicationsFolder());
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Expected.h"

namespace ombri {

inline constexpr std::string_view kURLScheme = "ombrirecipes";
inline constexpr std::string_view kDesktopEntryName = "ombrirecipes.desktop";

// The text of the desktop entry whose Exec line runs `executable` with --open-url.
std::string desktopEntryText(const std::filesystem::path& executable);

// $XDG_DATA_HOME/applications when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/applications; nothing without a home folder.
std::optional<std::filesystem::path> applicationsFolder();

// The absolute path of the running program.
std::optional<std::filesystem::path> executablePath();

enum class DefaultHandlerStep { run, skip };

// Writes <folder>/ombrirecipes.desktop and then, unless skipped or xdg-mime is not installed,
// runs `xdg-mime default ombrirecipes.desktop x-scheme-handler/ombrirecipes`. Returns the path
// written.
platform::Expected<std::filesystem::path, std::string> registerURLScheme(
    const std::filesystem::path& executable, const std::filesystem::path& folder,
    DefaultHandlerStep defaultHandler = DefaultHandlerStep::run);

}  // namespace ombri
