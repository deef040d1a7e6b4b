/*
 * Implements the tool-test fixtures. FixtureFolder makes a unique temporary folder and removes it
 * on destruction. It writes workbooks cell by cell through WorkbookWriter and writes plain files.
 * sourceFolder locates the repository root for data files. Writer failures are reported as
 * non-fatal test failures, so a test still gets a path and goes on to its own assertions.
 */
#include "tests/tools/FixtureWorkbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tools/demo/WorkbookWriter.h"

namespace ombri::tools::testing {

FixtureFolder::FixtureFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ombri-tools-XXXXXX").string();
  // On failure, the test is marked failed but the constructor goes on, leaving path_ set to the
  // pattern.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
  path_ = pattern;
}

FixtureFolder::~FixtureFolder() {
  std::error_code ignored;
  // Errors are ignored so the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path FixtureFolder::workbook(const std::string& name,
                                              const std::vector<FixtureSheet>& sheets) {
  std::filesystem::path path = path_ / name;
  auto writer = WorkbookWriter::create(path);
  EXPECT_TRUE(writer.has_value());
  // If the writer cannot be created, or a sheet below cannot be added, the path is still returned;
  // the file may then be missing or incomplete.
  if (!writer) return path;
  for (const FixtureSheet& sheet : sheets) {
    auto index = writer->addSheet(sheet.name);
    EXPECT_TRUE(index.has_value());
    if (!index) return path;
    // rows[r][c] becomes zero-based row r and column c. std::nullopt cells are skipped, so they do
    // not exist in the sheet at all.
    for (std::uint32_t row = 0; row < sheet.rows.size(); ++row) {
      for (std::uint16_t column = 0; column < sheet.rows[row].size(); ++column) {
        if (const auto& text = sheet.rows[row][column]) {
          EXPECT_TRUE(writer->writeText(*index, row, column, *text).has_value());
        }
      }
    }
  }
  // close() ends the file, and its failure also fails the test.
  EXPECT_TRUE(writer->close().has_value());
  return path;
}

std::filesystem::path FixtureFolder::file(const std::string& name, const std::string& bytes) {
  std::filesystem::path path = path_ / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::filesystem::path sourceFolder() {
  // The OMBRI_SOURCE_DIR environment variable overrides the built-in default.
  const char* folder = std::getenv("OMBRI_SOURCE_DIR");
  return folder != nullptr ? folder : OMBRI_SOURCE_DIR_DEFAULT;
}

}  // namespace ombri::tools::testing
