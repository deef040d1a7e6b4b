// The `ombri-catalogue` command line, callable in-process so that tests see its exact output
// and exit status:
//
//   ombri-catalogue dump FILE    the parse as one JSON object on standard output
//   ombri-catalogue stats FILE   "recipes: N, option lists: M"
//   ombri-catalogue lint FILE    what the app drops or ignores; exit status 1 if anything
//   ombri-catalogue serve DIR [--port N]   the catalogue folder on 127.0.0.1 until interrupted
//
// Log lines of the parse go to the process log (standard error).
#pragma once

#include <ostream>

namespace ombri::tools {

// Runs the command in `argv` (argv[0] is the program name) and returns its exit status.
int runCatalogueTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ombri::tools
