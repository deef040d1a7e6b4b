// Every workbook of the robustness corpus (real files from other projects' test suites, some
// broken on purpose) opens and reads every sheet, or fails with an error: never a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/xlsx/Package.h"
#include "tests/platform/xlsx/XlsxTestHelpers.h"

namespace {

using platform::xlsx::XlsxErrorKind;

std::filesystem::path corpusFolder() {
  const char* source = std::getenv("OMBRI_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "tests/data/xlsx-corpus";
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(CorpusTest, EveryWorkbookReadsOrFailsCleanly) {
  // Files known to be unreadable and the kind they must give; everything else must read.
  const std::map<std::string, XlsxErrorKind> expectedFailures = {
      {"calamine/pass_protected.xlsx", XlsxErrorKind::notAPackage},
      {"calamine/issue252.xlsx", XlsxErrorKind::notAPackage},  // directories disagree
      {"excelize/encryptSHA1.xlsx", XlsxErrorKind::notAPackage},
      {"excelize/encryptSHA512.xlsx", XlsxErrorKind::notAPackage},
      {"excelize/encryptAES.xlsx", XlsxErrorKind::notAPackage},
      {"xlnt/5_encrypted_agile.xlsx", XlsxErrorKind::notAPackage},
      {"xlnt/6_encrypted_libre.xlsx", XlsxErrorKind::notAPackage},
      {"xlnt/7_encrypted_standard.xlsx", XlsxErrorKind::notAPackage},
      {"xlnt/8_encrypted_numbers.xlsx", XlsxErrorKind::notAPackage},
      {"xlnt/1_powerpoint_presentation.xlsx", XlsxErrorKind::invalidContent},
  };
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpusFolder())) {
    auto extension = entry.path().extension();
    if (extension != ".xlsx" && extension != ".xlsm") continue;
    ++files;
    std::string name = std::filesystem::relative(entry.path(), corpusFolder()).generic_string();
    auto error = xlsx_test::firstError(fileBytes(entry.path()));
    auto expected = expectedFailures.find(name);
    if (expected == expectedFailures.end()) {
      EXPECT_FALSE(error.has_value()) << name << ": " << error->description;
    } else {
      ASSERT_TRUE(error.has_value()) << name;
      EXPECT_EQ(error->kind, expected->second) << name << ": " << error->description;
    }
  }
  EXPECT_GT(files, 100u) << "corpus not found under " << corpusFolder();
}

}  // namespace
