// The `ombri-backup` command line, callable in-process so that tests see its exact output and
// exit status. Both commands run the app's own backup code:
//
//   ombri-backup create [--device-root DIR] FILE   the app's backup archive of the stored data
//   ombri-backup inspect FILE                      what an archive holds, as one JSON object:
//     {"favorites", "favoriteColors", "notes", "customRecipes", "images", "summary"}
//
// The device root defaults as the app's ($OMBRI_DEVICE_ROOT, else $XDG_DATA_HOME/ombri-recipes).
// A failure prints nothing on standard output and one line "ombri-backup: why" on standard
// error, with exit status 1. inspect unpacks into a fresh temporary folder that it removes.
#pragma once

#include <ostream>

namespace ombri::tools {

// Runs the command in `argv` (argv[0] is the program name) and returns its exit status.
int runBackupTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ombri::tools
