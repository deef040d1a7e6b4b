// ombri-demo-catalogue DATA.json OUT.xlsx [--photo-base URL]: writes the demo catalogue
// workbook; with --photo-base, photograph addresses under "/photos/" are moved to that server.
#include <stdlib.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tools/demo/DemoCatalogue.h"

namespace {

using nlohmann::json;

// "http://host:1/photos/a.jpg, http://host:1/photos/b.jpg" with each address's part before
// "/photos/" replaced by `base`; other addresses stay as they are.
std::string rebasedAddresses(const std::string& cell, const std::string& base) {
  std::stringstream parts(cell);
  std::string rebased;
  for (std::string part; std::getline(parts, part, ',');) {
    std::size_t start = part.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    part.erase(0, start);
    part.erase(part.find_last_not_of(' ') + 1);
    if (std::size_t at = part.find("/photos/"); at != std::string::npos) {
      part.replace(0, at, base);
    }
    rebased += (rebased.empty() ? "" : ", ") + part;
  }
  return rebased;
}

// The data at `data` with its photographs moved to `base`, written to a temporary file that
// the caller removes.
std::filesystem::path rebasedData(const std::string& data, std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes were stripped from base above, so base joined to "/photos/" has one slash;
  // parsing does not throw, and unreadable or wrongly shaped data yields an empty path, which main
  // reports.
  std::ifstream file(data, std::ios::binary);
  json document = json::parse(file, nullptr, false);
  if (document.is_discarded() || !document.is_object() || !document["recipes"].is_array()) {
    return {};
  }
  // Only the two photograph columns are rewritten, and only when they hold text; everything else
  // is left to writeDemoCatalogue's checks.
  for (json& recipe : document["recipes"]) {
    for (const char* column : {"Feature Picture", "Photographs"}) {
      if (recipe.is_object() && recipe.value(column, json()).is_string()) {
        recipe[column] = rebasedAddresses(recipe[column].get<std::string>(), base);
      }
    }
  }
  std::string pattern =
      (std::filesystem::temp_directory_path() / "ombri-demo-data-XXXXXX.json").string();
  // mkstemps keeps the 5-character ".json" suffix, replaces XXXXXX and creates the file; the
  // descriptor is closed and the file is reopened by name to write the indented JSON.
  int descriptor = ::mkstemps(pattern.data(), 5);
  if (descriptor < 0) return {};
  ::close(descriptor);
  std::ofstream(pattern, std::ios::binary | std::ios::trunc) << document.dump(2);
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the demo catalogue workbook from its JSON description."};
  std::string data;
  std::string out;
  std::string photoBase;
  app.add_option("DATA", data, "JSON description of the recipes and option lists")->required();
  app.add_option("OUT", out, "path of the workbook to write")->required();
  app.add_option("--photo-base", photoBase,
                 "scheme, host and port of the server of the photographs, e.g. "
                 "http://127.0.0.1:8765");
  CLI11_PARSE(app, argc, argv);

  std::filesystem::path source = data;
  if (!photoBase.empty()) {
    source = rebasedData(data, photoBase);
    if (source.empty()) {
      std::cerr << "ombri-demo-catalogue: cannot read the recipes of " << data << '\n';
      return 1;
    }
  }
  auto written = ombri::tools::writeDemoCatalogue(source, out);
  // The temporary copy is removed whether or not the workbook was written; without --photo-base,
  // source equals data and the input is kept.
  if (source != data) std::filesystem::remove(source);
  if (!written) {
    std::cerr << "ombri-demo-catalogue: " << written.error() << '\n';
    return 1;
  }
  return 0;
}
