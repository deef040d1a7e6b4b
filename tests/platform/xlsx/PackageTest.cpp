// Finding the parts of a package: workbooks, sheets and the shared-string table, all through
// relationships, and the errors for packages that do not hold together.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/xlsx/Package.h"
#include "tests/platform/xlsx/XlsxTestHelpers.h"
#include "tests/support/ZipFixture.h"

namespace {

using platform::xlsx::Package;
using platform::xlsx::XlsxErrorKind;
using test_support::ZipEntry;

// Opening tag of a relationships part; callers append relationship elements and the closing tag.
const char* const kRelationshipsHead =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
const char* const kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

std::string relationship(const std::string& id, const std::string& type,
                         const std::string& target) {
  // Values are inserted unescaped, so ids, types and targets must already be valid attribute text.
  return R"(<Relationship Id=")" + id + R"(" Type=")" + type + R"(" Target=")" + target + R"("/>)";
}

const char* const kOneCellSheet =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<sheetData><row r="1"><c r="A1"><v>7</v></c></row></sheetData></worksheet>)";

// Replaces the content of the first entry with this name, or appends a new entry when there is
// none.
std::vector<ZipEntry> replaced(std::vector<ZipEntry> entries, const std::string& name,
                               const std::string& content) {
  for (auto& entry : entries)
    if (entry.first == name) {
      entry.second = content;
      return entries;
    }
  entries.emplace_back(name, content);
  return entries;
}

std::vector<ZipEntry> withoutEntry(std::vector<ZipEntry> entries, const std::string& name) {
  // Removes every entry with this name, duplicates included.
  std::erase_if(entries, [&](const ZipEntry& entry) { return entry.first == name; });
  return entries;
}

TEST(PackageTest, ListsWorkbookSheetsInWorkbookOrderWithNamesAndPaths) {
  // Sheet2 comes before Sheet1, so the check shows that order follows the workbook and not the
  // names. The third name holds non-ASCII letters and an ampersand.
  auto bytes = test_support::minimalWorkbook({{"Sheet2", ""}, {"Sheet1", ""}, {"Ünïcode & co", ""}},
                                             std::nullopt);
  auto package = Package::open(bytes);
  ASSERT_TRUE(package);
  auto workbooks = package->workbooks();
  ASSERT_TRUE(workbooks);
  ASSERT_EQ(workbooks->size(), 1u);
  EXPECT_EQ(workbooks->front().path, "xl/workbook.xml");
  auto sheets = package->sheets(workbooks->front());
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 3u);
  EXPECT_EQ((*sheets)[0].name, "Sheet2");
  EXPECT_EQ((*sheets)[1].name, "Sheet1");
  EXPECT_EQ((*sheets)[2].name, "Ünïcode & co");
  EXPECT_EQ((*sheets)[2].path, "xl/worksheets/sheet3.xml");
}

struct TargetCase {
  const char* target;
  const char* expectedPath;  // nullptr: sheets() fails with invalidContent
};

class SheetTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(SheetTargetTest, ResolvesSheetTargetsAgainstTheWorkbookFolderOrRefusesThem) {
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, std::nullopt);
  // The workbook gets a single relationship, rId1, whose target is the case under test.
  entries = replaced(entries, "xl/_rels/workbook.xml.rels",
                     kRelationshipsHead + relationship("rId1", kWorksheetType, GetParam().target) +
                         "</Relationships>");
  // For accepted targets, a one-row sheet is stored at the resolved path, so reading one row
  // proves that resolution found that exact part. replaced appends the entry when the path is new.
  if (GetParam().expectedPath) entries = replaced(entries, GetParam().expectedPath, kOneCellSheet);
  auto package = Package::open(test_support::zipArchive(entries));
  ASSERT_TRUE(package);
  // Here a workbook is identified by its part path alone.
  auto sheets = package->sheets({"xl/workbook.xml"});
  ASSERT_TRUE(sheets) << sheets.error().description;
  ASSERT_EQ(sheets->size(), 1u);
  auto sheet = package->sheet(sheets->front().path, {});
  // A refused target still appears in the sheet list; the error shows only when that sheet is
  // read.
  if (!GetParam().expectedPath) {
    // Only the sheet itself fails, so the workbook's other sheets stay readable.
    ASSERT_FALSE(sheet);
    EXPECT_EQ(sheet.error().kind, XlsxErrorKind::invalidContent) << sheet.error().description;
    return;
  }
  EXPECT_EQ(sheets->front().path, GetParam().expectedPath);
  ASSERT_TRUE(sheet) << sheet.error().description;
  EXPECT_EQ(sheet->rows().size(), 1u);
}

// Relative targets resolve against xl/, and a leading slash starts from the package root. "." and
// empty segments drop out while ".." climbs, so "../xl/./sheets//recipes.xml" from xl/ gives
// xl/sheets/recipes.xml. Targets that climb above the root, are empty, are URLs or name a folder
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Targets, SheetTargetTest,
    testing::Values(TargetCase{"worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
                    TargetCase{"/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
                    TargetCase{"../xl/./sheets//recipes.xml", "xl/sheets/recipes.xml"},
                    TargetCase{"data/Recipe List.xml", "xl/data/Recipe List.xml"},
                    TargetCase{"/top.xml", "top.xml"}, TargetCase{"../../outside.xml", nullptr},
                    TargetCase{"/../outside.xml", nullptr}, TargetCase{"", nullptr},
                    TargetCase{"https://example.com/sheet1.xml", nullptr},
                    TargetCase{"worksheets/", nullptr}));

// The relationship is valid but names an absent part, which gives missingPart instead of
// invalidContent.
TEST(PackageTest, ASheetWhoseTargetNamesNoPartFailsWhenRead) {
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, std::nullopt);
  entries = withoutEntry(entries, "xl/worksheets/sheet1.xml");
  auto package = Package::open(test_support::zipArchive(entries));
  ASSERT_TRUE(package);
  auto sheets = package->sheets({"xl/workbook.xml"});
  ASSERT_TRUE(sheets);
  auto sheet = package->sheet(sheets->front().path, {});
  ASSERT_FALSE(sheet);
  EXPECT_EQ(sheet.error().kind, XlsxErrorKind::missingPart);
}

TEST(PackageTest, ASheetWithoutAKnownRelationshipIsListedButCannotBeRead) {
  auto entries =
      test_support::minimalWorkbookEntries({{"Sheet1", ""}, {"Sheet2", ""}}, std::nullopt);
  // Only Sheet1 keeps a relationship, so Sheet2 is listed from the workbook yet cannot be resolved
  // to a part.
  entries =
      replaced(entries, "xl/_rels/workbook.xml.rels",
               kRelationshipsHead + relationship("rId1", kWorksheetType, "worksheets/sheet1.xml") +
                   "</Relationships>");
  auto package = Package::open(test_support::zipArchive(entries));
  auto sheets = package->sheets({"xl/workbook.xml"});
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 2u);
  EXPECT_TRUE(package->sheet((*sheets)[0].path, {}));
  auto second = package->sheet((*sheets)[1].path, {});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, XlsxErrorKind::invalidContent);
}

TEST(PackageTest, FindsTheWorkbookThroughRootRelationshipsWhateverItsName) {
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, std::nullopt);
  for (auto& entry : entries) {
    // Moving all three parts out of xl/ leaves nothing to find by a fixed name. The workbook's
    // relationship part follows its new name as book/_rels/main.xml.rels.
    if (entry.first == "xl/workbook.xml") entry.first = "book/main.xml";
    if (entry.first == "xl/_rels/workbook.xml.rels") entry.first = "book/_rels/main.xml.rels";
    if (entry.first == "xl/worksheets/sheet1.xml") entry.first = "book/worksheets/sheet1.xml";
  }
  // The root relationship is the only pointer to the moved workbook, and its target starts with a
  // slash, so it is read from the package root.
  entries = replaced(entries, "_rels/.rels",
                     kRelationshipsHead + relationship("r", kOfficeDocumentType, "/book/main.xml") +
                         "</Relationships>");
  auto package = Package::open(test_support::zipArchive(entries));
  auto workbooks = package->workbooks();
  ASSERT_TRUE(workbooks);
  ASSERT_EQ(workbooks->size(), 1u);
  EXPECT_EQ(workbooks->front().path, "book/main.xml");
  auto sheets = package->sheets(workbooks->front());
  ASSERT_TRUE(sheets) << sheets.error().description;
  // Sheet targets now resolve against book/, the moved workbook's folder.
  EXPECT_EQ(sheets->front().path, "book/worksheets/sheet1.xml");
  EXPECT_TRUE(package->sheet(sheets->front().path, {}));
}

TEST(PackageTest, SharedStringsComeFromTheWorkbookRelationships) {
  auto strings = test_support::sharedStringsPart({"one", "two"});
  auto package = Package::open(test_support::minimalWorkbook({{"Sheet1", ""}}, strings));
  auto table = package->sharedStrings();
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->has_value());
  EXPECT_EQ((*table)->size(), 2u);
  // Indexes start at 0, so index 1 is the second string.
  EXPECT_EQ((*table)->text(1), "two");

  // Part names are case-insensitive: "xl/SharedStrings.xml" serves a target "sharedStrings.xml".
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, strings);
  for (auto& entry : entries)
    if (entry.first == "xl/sharedStrings.xml") entry.first = "xl/SharedStrings.xml";
  auto renamed = Package::open(test_support::zipArchive(entries));
  auto renamedTable = renamed->sharedStrings();
  ASSERT_TRUE(renamedTable);
  ASSERT_TRUE(renamedTable->has_value());
}

TEST(PackageTest, APackageWithoutASharedStringRelationshipHasNoTable) {
  // A stray xl/sharedStrings.xml is not guessed at: only the relationships count.
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, std::nullopt);
  entries.emplace_back("xl/sharedStrings.xml", test_support::sharedStringsPart({"stray"}));
  auto package = Package::open(test_support::zipArchive(entries));
  auto table = package->sharedStrings();
  ASSERT_TRUE(table);
  // The call succeeds with an empty optional, so the lack of a table is not an error.
  EXPECT_FALSE(table->has_value());
}

struct BrokenPackageCase {
  const char* name;
  std::function<std::string()> bytes;
  XlsxErrorKind kind;
};

// Builds a workbook with a shared-string table and removes one part while its relationships stay
// in place.
std::string withoutPart(const std::string& part) {
  return test_support::zipArchive(
      withoutEntry(test_support::minimalWorkbookEntries({{"Sheet1", ""}},
                                                        test_support::sharedStringsPart({"a"})),
                   part));
}

class BrokenPackageTest : public testing::TestWithParam<BrokenPackageCase> {};

TEST_P(BrokenPackageTest, GivesTheExactErrorKind) {
  auto error = xlsx_test::firstError(GetParam().bytes());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, GetParam().kind) << error->description;
  // Every error must carry a description as well as its kind.
  EXPECT_FALSE(error->description.empty());
}

// Empty bytes, plain text and an archive cut in half are all notAPackage. A missing part gives
// missingPart, whether it is the root relationships, the workbook, or the shared strings that a
// relationship still names. A workbook part holding a presentation root gives invalidContent.
INSTANTIATE_TEST_SUITE_P(
    Packages, BrokenPackageTest,
    testing::Values(
        BrokenPackageCase{"empty", [] { return std::string(); }, XlsxErrorKind::notAPackage},
        BrokenPackageCase{"text", [] { return std::string("Recipe,Camera\nA,GR III\n"); },
                          XlsxErrorKind::notAPackage},
        BrokenPackageCase{
            "truncated",
            [] {
              auto bytes = test_support::minimalWorkbook({{"Sheet1", ""}}, std::nullopt);
              // Cutting the archive in half loses its end, where the central directory is written.
              return bytes.substr(0, bytes.size() / 2);
            },
            XlsxErrorKind::notAPackage},
        BrokenPackageCase{"no root relationships", [] { return withoutPart("_rels/.rels"); },
                          XlsxErrorKind::missingPart},
        BrokenPackageCase{"named shared strings missing",
                          [] { return withoutPart("xl/sharedStrings.xml"); },
                          XlsxErrorKind::missingPart},
        BrokenPackageCase{"workbook missing", [] { return withoutPart("xl/workbook.xml"); },
                          XlsxErrorKind::missingPart},
        BrokenPackageCase{
            "office document is not a workbook",
            [] {
              auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, std::nullopt);
              return test_support::zipArchive(replaced(
                  entries, "xl/workbook.xml",
                  R"(<p:presentation xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"/>)"));
            },
            XlsxErrorKind::invalidContent}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Test parameter names may hold only letters, digits and underscores, so spaces become
      // underscores.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
