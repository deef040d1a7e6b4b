// ombri-demo-catalogue DATA.json OUT.xlsx: writes the demo catalogue workbook.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "tools/demo/DemoCatalogue.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the demo catalogue workbook from its JSON description."};
  std::string data;
  std::string out;
  app.add_option("DATA", data, "JSON description of the recipes and option lists")->required();
  app.add_option("OUT", out, "path of the workbook to write")->required();
  CLI11_PARSE(app, argc, argv);

  if (auto written = ombri::tools::writeDemoCatalogue(data, out); !written) {
    std::cerr << "ombri-demo-catalogue: " << written.error() << '\n';
    return 1;
  }
  return 0;
}
