// Where the device root lies and which application this process is. The program sets it once at
// start-up, before any store opens; tests set a fresh temporary root.
//
//   platform::files::configure({.deviceRoot = options.deviceRoot, .applicationName =
//   "OmbriRecipes"});
#pragma once

#include <filesystem>
#include <string>

namespace platform::files {

struct FilesConfiguration {
  // Empty: $OMBRI_DEVICE_ROOT, else $XDG_DATA_HOME/ombri-recipes, else
  // ~/.local/share/ombri-recipes.
  std::filesystem::path deviceRoot;
  // Names the folder <root>/Apps/<applicationName>/. Empty: the executable's file name.
  std::string applicationName;
};

// Replaces the current configuration. Safe from any thread; paths handed out earlier keep
// pointing where they pointed.
void configure(FilesConfiguration configuration);

}  // namespace platform::files
