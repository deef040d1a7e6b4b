// Small workbooks for the tool tests, written into a fresh temporary folder that is removed
// afterwards. A cell given as std::nullopt is left out of the sheet.
//
//   FixtureFolder folder;
//   auto path = folder.workbook("a.xlsx", {{"Sheet1", {{"Recipe"}, {"Harbour Morning"}}}});
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ombri::tools::testing {

struct FixtureSheet {
  std::string name;
  std::vector<std::vector<std::optional<std::string>>> rows;  // rows[0] is row 1
};

class FixtureFolder {
 public:
  FixtureFolder();
  ~FixtureFolder();
  FixtureFolder(const FixtureFolder&) = delete;
  FixtureFolder& operator=(const FixtureFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes the workbook (failing the test if it cannot) and returns its path.
  std::filesystem::path workbook(const std::string& name, const std::vector<FixtureSheet>& sheets);
  // Writes `bytes` as a plain file and returns its path.
  std::filesystem::path file(const std::string& name, const std::string& bytes);

 private:
  std::filesystem::path path_;
};

// The repository's root, as the test runner gives it.
std::filesystem::path sourceFolder();

}  // namespace ombri::tools::testing
