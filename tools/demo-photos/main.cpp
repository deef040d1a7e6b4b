// ombri-demo-photos DATA.json FOLDER: draws the demo catalogue's sample photographs that
// FOLDER lacks (see DemoPhotos.h).
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "tools/demo-photos/DemoPhotos.h"

int main(int argc, char** argv) {
  CLI::App app{"Draws the demo catalogue's sample photographs that the folder lacks."};
  std::string data;
  std::string folder;
  app.add_option("DATA", data, "JSON description of the demo recipes")->required();
  app.add_option("FOLDER", folder, "the photos folder (created when absent)")->required();
  // CLI11_PARSE returns from main itself on --help or on bad arguments.
  CLI11_PARSE(app, argc, argv);

  // Both strings convert to paths; any failure is printed with status 1, and on success the count
  // of newly drawn files is reported.
  auto written = ombri::tools::writeDemoPhotographs(data, folder);
  if (!written) {
    std::cerr << "ombri-demo-photos: " << written.error() << '\n';
    return 1;
  }
  std::cout << "Drew " << *written << " photographs into " << folder << '\n';
  return 0;
}
