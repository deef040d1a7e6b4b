#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/CatalogueWorkbook.h"
#include "platform/log/Log.h"
#include "tests/support/ZipFixture.h"

namespace ombri {

// A finding as one line, so a failed comparison reads plainly.
void PrintTo(const CatalogueFinding& finding, std::ostream* out) {
  *out << "{kind " << static_cast<int>(finding.kind) << ", sheet "
       << static_cast<int>(finding.sheet) << ", row " << finding.row << ", column "
       << finding.column << ", detail " << finding.detail << "}";
}

namespace {

using Cells = std::map<std::string, std::string>;  // header text -> cell text

std::vector<Cells> cellsOf(const std::vector<Recipe>& recipes) {
  std::vector<Cells> all;
  for (const Recipe& recipe : recipes) {
    EXPECT_FALSE(recipe.isSourcedFromCustomRecipe);
    Cells cells;
    recipe.dict.forEach(
        [&](ExcelHeader header, std::string_view text) { cells.emplace(rawValue(header), text); });
    all.push_back(std::move(cells));
  }
  return all;
}

// An option list as text, so a failed comparison reads plainly.
std::string describe(const CustomRecipeOptionList& list) {
  std::string text(rawValue(list.excelHeader));
  text += " | ";
  text += list.orderType ? rawValue(*list.orderType) : "(every generation)";
  text += " |";
  for (const std::string& option : list.options) text += " [" + option + "]";
  return text;
}

std::vector<std::string> describe(const std::vector<CustomRecipeOptionList>& lists) {
  std::vector<std::string> texts;
  for (const CustomRecipeOptionList& list : lists) texts.push_back(describe(list));
  return texts;
}

// A cell written with libxlsxwriter: none, a string (shared) or a number.
using WrittenCell = std::variant<std::monostate, std::string, double>;
using WrittenSheet = std::pair<std::string, std::vector<std::vector<WrittenCell>>>;

std::string writtenWorkbook(const std::vector<WrittenSheet>& sheets) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("ombri-core-model-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xlsx");
  lxw_workbook* workbook = workbook_new(path.c_str());
  for (const auto& [name, rows] : sheets) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.c_str());
    if (sheet == nullptr) {
      ADD_FAILURE() << "libxlsxwriter refused the sheet name " << name;
      continue;
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
      for (std::size_t column = 0; column < rows[row].size(); ++column) {
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(column);
        if (auto* text = std::get_if<std::string>(&rows[row][column])) {
          worksheet_write_string(sheet, r, c, text->c_str(), nullptr);
        } else if (auto* number = std::get_if<double>(&rows[row][column])) {
          worksheet_write_number(sheet, r, c, *number, nullptr);
        }
      }
    }
  }
  EXPECT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

const std::vector<std::vector<WrittenCell>> kRecipeRows = {
    {" Recipe ", "Camera", "Notes", "camera", "Recipe ID", "ISO"},
    {"Classic", "GR III, GR IIIx", "a note", "lower-case header", "R1", 400.0},
    {"  Padded  ", "GR IV"},
    {{}, "GR", {}, {}, "no name"},
    {{}, {}, "only an unread column"},
    {"Solo"},
    {"   "},
};

const std::vector<std::vector<WrittenCell>> kOptionRows = {
    {"Options", "Field", "Camera"},
    {"-4, -3 ,  -2", "Saturation", "GR III, GR IIIx"},
    {"a,,b", " Hue ", "GR II"},
    {"x", "Nonsense", "GRIV"},
    {"x\n, \ty\t", "Contrast", " GRIV\n"},
    {"   ", "Sharpness"},
    {{}, "Clarity", "gr iv"},
};

TEST(CatalogueWorkbook, ReadsRecipesFromSheet1AndOptionListsFromSheet2) {
  const std::string bytes = writtenWorkbook({
      {"Notes", {{"Recipe"}, {"not a recipe"}}},
      {"Sheet1", kRecipeRows},
      {"Sheet2 ", {{"Field"}, {"Hue"}}},
      {"Sheet2", kOptionRows},
  });
  platform::log::ScopedLogCapture log;
  const CatalogueContents contents = parseCatalogueWorkbook(bytes);

  const std::vector<Cells> recipes = {
      {{"Recipe", "Classic"}, {"Camera", "GR III, GR IIIx"}, {"Recipe ID", "R1"}, {"ISO", "400"}},
      {{"Recipe", "  Padded  "}, {"Camera", "GR IV"}},
      {{"Recipe", "Solo"}},
      {{"Recipe", "   "}},
  };
  EXPECT_EQ(cellsOf(contents.recipes), recipes);
  const std::vector<std::string> options = {
      "Saturation | GR III, GR IIIx | [-4] [-3] [-2]",
      "Hue | (every generation) | [a] [] [b]",
      "Contrast | GRIV | [x\n] [y]",
      "Sharpness | (every generation) | []",
      "Clarity | (every generation) |",
  };
  EXPECT_EQ(describe(contents.options), options);
  EXPECT_TRUE(log.lines().empty());
}

TEST(CatalogueWorkbook, SheetOrderDoesNotMatter) {
  const CatalogueContents forward =
      parseCatalogueWorkbook(writtenWorkbook({{"Sheet1", kRecipeRows}, {"Sheet2", kOptionRows}}));
  const CatalogueContents backward =
      parseCatalogueWorkbook(writtenWorkbook({{"Sheet2", kOptionRows}, {"Sheet1", kRecipeRows}}));
  EXPECT_EQ(forward.recipes, backward.recipes);
  EXPECT_EQ(describe(forward.options), describe(backward.options));
  EXPECT_EQ(forward.recipes.size(), 4u);
}

std::string inlineCell(const std::string& reference, const std::string& text) {
  return R"(<c r=")" + reference + R"(" t="inlineStr"><is><t xml:space="preserve">)" +
         test_support::xmlEscaped(text) + "</t></is></c>";
}

std::string sharedCell(const std::string& reference, int index) {
  return R"(<c r=")" + reference + R"(" t="s"><v>)" + std::to_string(index) + "</v></c>";
}

std::string row(int number, const std::string& cells) {
  return R"(<row r=")" + std::to_string(number) + R"(">)" + cells + "</row>";
}

struct OddSheetCase {
  const char* what;
  std::string sheetData;
  std::optional<std::string> sharedStrings;
  std::vector<Cells> recipes;
};

TEST(CatalogueWorkbook, OddRecipeSheetsFollowTheHeaderRowAndTheCellTextRule) {
  // 0 "Recipe", 1 "Camera", 2 "GR III" and 4 "Bold Name" in rich text (2 with a phonetic run),
  // 3 "Name".
  const std::string sharedStrings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<si><t>Recipe</t></si><si><t>Camera</t></si>)"
      R"(<si><r><t>GR</t></r><r><rPr><b/></rPr><t xml:space="preserve"> III</t></r>)"
      R"(<rPh sb="0" eb="2"><t>jiiaaru</t></rPh><phoneticPr fontId="1"/></si>)"
      R"(<si><t>Name</t></si>)"
      R"(<si><r><rPr><b/><color rgb="FFFF0000"/></rPr><t>Bold</t></r>)"
      R"(<r><t xml:space="preserve"> Name</t></r></si></sst>)";
  const std::string richInlineName =
      R"(<c r="A3" t="inlineStr"><is><r><rPr><i/></rPr><t>Inline</t></r>)"
      R"(<r><t xml:space="preserve"> &amp; Rich</t></r></is></c>)";
  const std::string richInlineSetting =
      R"(<c r="B3" t="inlineStr"><is><r><t>GR</t></r><r><rPr><b/></rPr><t> IV</t></r>)"
      R"(<rPh sb="0" eb="2"><t>jii</t></rPh></is></c>)";
  const OddSheetCase cases[] = {
      {"data rows stored before the header row are dropped",
       row(2, inlineCell("A2", "Early")) + row(1, inlineCell("A1", "Recipe")) +
           row(3, inlineCell("A3", "Late")),
       std::nullopt,
       {{{"Recipe", "Late"}}}},
      {"rich-text names and settings read as their runs joined, shared or inline",
       row(1, sharedCell("A1", 0) + sharedCell("B1", 1)) +
           row(2, sharedCell("A2", 4) + sharedCell("B2", 2)) +
           row(3, richInlineName + richInlineSetting),
       sharedStrings,
       {{{"Recipe", "Bold Name"}, {"Camera", "GR III"}},
        {{"Recipe", "Inline & Rich"}, {"Camera", "GR IV"}}}},
      {"a shared-string index outside the table gives no value",
       row(1, sharedCell("A1", 0) + sharedCell("B1", 1)) +
           row(2, sharedCell("A2", 3) + sharedCell("B2", 99)) + row(3, sharedCell("A3", 99)),
       sharedStrings,
       {{{"Recipe", "Name"}}}},
      {"without a shared-string table inline and stored values come through",
       row(1, inlineCell("A1", "Recipe") + inlineCell("B1", "ISO") + inlineCell("C1", "Camera")) +
           row(2, inlineCell("A2", "Inline") + R"(<c r="B2"><v>200</v></c>)" + sharedCell("C2", 0)),
       std::nullopt,
       {{{"Recipe", "Inline"}, {"ISO", "200"}}}},
      {"the later of two equal header cells wins",
       row(1, inlineCell("A1", "Recipe") + inlineCell("C1", "Recipe")) +
           row(2, inlineCell("A2", "Left") + inlineCell("C2", "Right")) +
           row(3, inlineCell("A3", "Left only")),
       std::nullopt,
       {{{"Recipe", "Right"}}}},
      {"columns past Z and header cells without a value",
       row(1, R"(<c r="A1"/>)" + inlineCell("AA1", "Recipe") + inlineCell("XFD1", "Date")) +
           row(2,
               inlineCell("A2", "unread") + inlineCell("AA2", "Wide") + inlineCell("XFD2", "2024")),
       std::nullopt,
       {{{"Recipe", "Wide"}, {"Date", "2024"}}}},
      {"a sheet without a header row gives no recipes",
       row(2, inlineCell("A2", "Recipe")) + row(3, inlineCell("A3", "Orphan")),
       std::nullopt,
       {}},
  };
  for (const OddSheetCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::log::ScopedLogCapture log;
    const CatalogueContents contents = parseCatalogueWorkbook(
        test_support::minimalWorkbook({{"Sheet1", c.sheetData}}, c.sharedStrings));
    EXPECT_EQ(cellsOf(contents.recipes), c.recipes);
    EXPECT_TRUE(contents.options.empty());
    EXPECT_TRUE(log.lines().empty());
  }
}

// The minimal workbook's entries without the part named `path`.
std::string workbookWithout(const std::string& path,
                            const std::vector<std::pair<std::string, std::string>>& sheets,
                            const std::optional<std::string>& sharedStrings) {
  std::vector<test_support::ZipEntry> entries =
      test_support::minimalWorkbookEntries(sheets, sharedStrings);
  std::erase_if(entries, [&](const test_support::ZipEntry& entry) { return entry.first == path; });
  return test_support::zipArchive(entries);
}

TEST(CatalogueWorkbook, FailuresAreLoggedAndKeepWhatWasReadBefore) {
  const std::string recipes = row(1, inlineCell("A1", "Recipe")) + row(2, inlineCell("A2", "Kept"));
  const std::string options = row(1, inlineCell("A1", "Field")) + row(2, inlineCell("A2", "Hue"));
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t recipes;
    std::size_t options;
    std::optional<std::string> logLine;  // nullopt: the reader's own description
  };
  const Case cases[] = {
      {"bytes that are not a package", "not an xlsx file", 0, 0,
       "XLSX file is corrupted or does not exist"},
      {"no bytes", "", 0, 0, "XLSX file is corrupted or does not exist"},
      {"a named shared-string part that is missing",
       workbookWithout("xl/sharedStrings.xml", {{"Sheet1", recipes}},
                       test_support::sharedStringsPart({"Recipe"})),
       0, 0, std::nullopt},
      {"a sheet part missing after Sheet1 was read",
       workbookWithout("xl/worksheets/sheet2.xml", {{"Sheet1", recipes}, {"Sheet2", options}},
                       std::nullopt),
       1, 0, std::nullopt},
      {"another sheet failing before Sheet1 ends the read",
       workbookWithout("xl/worksheets/sheet1.xml", {{"Other", recipes}, {"Sheet1", recipes}},
                       std::nullopt),
       0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::log::ScopedLogCapture log;
    const CatalogueContents contents = parseCatalogueWorkbook(c.bytes);
    EXPECT_EQ(contents.recipes.size(), c.recipes);
    EXPECT_EQ(contents.options.size(), c.options);
    ASSERT_EQ(log.lines().size(), 1u);
    if (c.logLine) {
      EXPECT_EQ(log.lines().front(), *c.logLine);
    } else {
      EXPECT_NE(log.lines().front(), "XLSX file is corrupted or does not exist");
      EXPECT_FALSE(log.lines().front().empty());
    }
  }
}

TEST(CatalogueWorkbook, AWorkbookWithoutTheTwoSheetsGivesEmptyListsQuietly) {
  platform::log::ScopedLogCapture log;
  const CatalogueContents contents =
      parseCatalogueWorkbook(writtenWorkbook({{"Recipes", kRecipeRows}, {"SHEET2", kOptionRows}}));
  EXPECT_TRUE(contents.recipes.empty());
  EXPECT_TRUE(contents.options.empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST(CatalogueWorkbook, OptionSheetWithoutAFieldColumnGivesNoLists) {
  const std::string options = row(1, inlineCell("A1", "Camera") + inlineCell("B1", "Options")) +
                              row(2, inlineCell("A2", "GRIV") + inlineCell("B2", "1, 2"));
  const CatalogueContents contents =
      parseCatalogueWorkbook(test_support::minimalWorkbook({{"Sheet2", options}}, std::nullopt));
  EXPECT_TRUE(contents.options.empty());
}

// A workbook of a few kilobytes whose data rows name one long shared string in every column:
// read in full, it gives `rows` recipes of 39 copies of `textBytes` bytes each.
std::string amplifyingWorkbook(std::size_t rows, std::size_t textBytes) {
  std::vector<std::string> texts;
  std::string sheet = R"(<row r="1">)";
  for (ExcelHeader header : allExcelHeaders()) {
    sheet += R"(<c t="s"><v>)" + std::to_string(texts.size()) + "</v></c>";
    texts.emplace_back(rawValue(header));
  }
  sheet += "</row>";
  const std::string longCell = R"(<c t="s"><v>)" + std::to_string(texts.size()) + "</v></c>";
  texts.emplace_back(textBytes, 'x');
  for (std::size_t row = 0; row < rows; ++row) {
    sheet += "<row>";
    for (std::size_t column = 0; column < kExcelHeaderCount; ++column) sheet += longCell;
    sheet += "</row>";
  }
  return test_support::minimalWorkbook({{"Sheet1", sheet}}, test_support::sharedStringsPart(texts));
}

constexpr std::string_view kOverTheCap = "The workbook holds more text than a catalogue can (";

void expectRefusedWhole(const CatalogueContents& contents,
                        const platform::log::ScopedLogCapture& log) {
  EXPECT_TRUE(contents.recipes.empty());
  EXPECT_TRUE(contents.options.empty());
  EXPECT_FALSE(contents.hasRecipeSheet);
  EXPECT_TRUE(contents.overTextCap);
  ASSERT_TRUE(contents.failure.has_value());
  EXPECT_TRUE(contents.failure->starts_with(kOverTheCap)) << *contents.failure;
  EXPECT_EQ(log.lines(), std::vector<std::string>{*contents.failure});
}

TEST(CatalogueWorkbook, AFewKilobytesThatWouldExpandIntoMegabytesOfTextAreRefusedWhole) {
  // 1,000 rows of 39 times 4 KiB: 160 MB of recipe text, far past the 16 bytes per workbook
  // byte that the default cap allows.
  const std::string bytes = amplifyingWorkbook(1000, 4096);
  ASSERT_LT(bytes.size(), 16u * 1024);
  platform::log::ScopedLogCapture log;
  expectRefusedWhole(parseCatalogueWorkbook(bytes), log);
}

TEST(CatalogueWorkbook, TheCapCountsTheRecipesAndTheOptionListsBeforeTheyAreMade) {
  const std::string recipe = row(1, inlineCell("A1", "Recipe")) + row(2, inlineCell("A2", "Kept"));
  const std::string commaOptions = row(1, inlineCell("A1", "Field") + inlineCell("B1", "Options")) +
                                   row(2, inlineCell("A2", "Hue") + sharedCell("B2", 0));
  struct Case {
    const char* what;
    std::string bytes;
    std::uint64_t capBytes;
    std::optional<std::string> failure;  // nothing: read in full
  };
  const Case cases[] = {
      {"20 rows of 39 texts of 1,000 bytes under a cap of 8 MiB", amplifyingWorkbook(20, 1000),
       8 << 20, std::nullopt},
      {"the same under a cap of 512 KiB", amplifyingWorkbook(20, 1000), 512 << 10,
       "The workbook holds more text than a catalogue can (512 KiB)."},
      // 100,001 empty options are 3 MiB of strings: counted before the cell is split, and the
      // recipes read before them are not kept either.
      {"an option cell of commas",
       test_support::minimalWorkbook({{"Sheet1", recipe}, {"Sheet2", commaOptions}},
                                     test_support::sharedStringsPart({std::string(100'000, ',')})),
       1 << 20, "The workbook holds more text than a catalogue can (1 MiB)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::log::ScopedLogCapture log;
    const CatalogueContents contents = parseCatalogueWorkbook(c.bytes, c.capBytes);
    if (!c.failure) {
      EXPECT_EQ(contents.recipes.size(), 20u);
      EXPECT_FALSE(contents.failure.has_value());
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    expectRefusedWhole(contents, log);
    EXPECT_EQ(contents.failure, c.failure);
  }
}

TEST(CatalogueWorkbook, TheCapIsSixteenBytesPerWorkbookByteUpTo256MiB) {
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {0, 0},
      {4096, 64 << 10},
      {16 << 20, 256 << 20},
      {std::uint64_t{1} << 30, 256 << 20},
      {UINT64_MAX, 256 << 20},
  };
  for (auto [workbookBytes, capBytes] : cases)
    EXPECT_EQ(catalogueTextCapBytes(workbookBytes), capBytes) << workbookBytes;
}

TEST(CatalogueWorkbook, ACleanWorkbookGivesNoFindingsAndTellsEachRecipesRow) {
  const CatalogueContents contents = parseCatalogueWorkbook(writtenWorkbook({
      {"Sheet1", {{"Recipe", "Recipe ID", "Camera"}, {"One", "one", "GR IV"}, {}, {"Two", "two"}}},
      {"Sheet2", {{"Field", "Camera", "Options"}, {"Hue", "GRIV", "-1, 0"}, {"Clarity"}}},
  }));
  EXPECT_EQ(contents.findings, std::vector<CatalogueFinding>{});
  EXPECT_EQ(contents.recipeRows, (std::vector<std::uint32_t>{2, 4}));
  EXPECT_EQ(contents.recipeColumns[indexOf(ExcelHeader::RecipeID)], 2u);
  EXPECT_EQ(contents.recipeColumns[indexOf(ExcelHeader::Photographs)], 0u);
}

TEST(CatalogueWorkbook, FindingsSayWhatWasDroppedWhereAndWhy) {
  using enum CatalogueFindingKind;
  constexpr CatalogueSheet kRecipes = CatalogueSheet::recipes;
  constexpr CatalogueSheet kOptions = CatalogueSheet::options;
  const std::vector<std::vector<WrittenCell>> clean = {{"Recipe"}, {"One"}};
  const std::vector<std::vector<WrittenCell>> options = {{"Field"}, {"Hue"}};
  const std::string inlineRecipes =
      row(1, inlineCell("A1", "Recipe")) + row(2, inlineCell("A2", "Kept"));
  const std::string namelessRow =
      row(1, inlineCell("A1", "Recipe")) + row(2, inlineCell("B2", "no name"));
  // Each row of the amplifying workbook holds 39 texts of 1,000 bytes.
  const auto fitting = static_cast<std::uint32_t>((512 << 10) / (sizeof(Recipe) + 39'000));
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<CatalogueFinding> findings;
  };
  const Case cases[] = {
      {"a header differing in letter case, then one repeated",
       writtenWorkbook({{"Sheet1", {{"Recipe", "camera", "Camera", " Camera "}}},
                        {"Sheet2", {{"Field", "Fields"}}}}),
       {{unknownHeader, kRecipes, 1, 2},
        {repeatedHeader, kRecipes, 1, 4, 3},
        {unknownHeader, kOptions, 1, 2}}},
      {"a row without a name, and texts under no known header counted per column",
       writtenWorkbook({{"Sheet1", {{"Recipe", {}, "Notes"}, {"One", "x", "y"}, {{}, "z"}, {" "}}},
                        {"Sheet2", options}}),
       {{unknownHeader, kRecipes, 1, 3},
        {rowWithoutKey, kRecipes, 3, 1},
        {unmappedCells, kRecipes, 0, 2, 2},
        {unmappedCells, kRecipes, 0, 3, 1}}},
      {"no key header: the rows with text are counted once",
       writtenWorkbook(
           {{"Sheet1", {{"Camera"}, {"GR"}, {}, {"GR III"}}}, {"Sheet2", {{"Options"}, {"1"}}}}),
       {{keyColumnMissing, kRecipes, 0, 0, 2}, {keyColumnMissing, kOptions, 0, 0, 1}}},
      {"option rows: no field, an unknown field, a camera of no generation",
       writtenWorkbook({{"Sheet1", clean},
                        {"Sheet2",
                         {{"Field", "Camera", "Options"},
                          {{}, "GRIV", "1"},
                          {"Saturaton", "GRIV"},
                          {"Hue", "GR IV", "1"},
                          {"Hue", "  "}}}}),
       {{rowWithoutKey, kOptions, 2, 1},
        {unknownField, kOptions, 3, 1},
        {unknownCamera, kOptions, 4, 2}}},
      {"missing sheets",
       writtenWorkbook({{"Recipes", clean}, {"sheet2", options}}),
       {{missingSheet, kRecipes}, {missingSheet, kOptions}}},
      {"a second Sheet1 replaces the first and its findings",
       test_support::minimalWorkbook(
           {{"Sheet1", namelessRow}, {"Sheet1", inlineRecipes}, {"Sheet2", ""}}, std::nullopt),
       {{repeatedSheet, kRecipes}}},
      {"an unreadable sheet stops the read and loses its findings",
       workbookWithout("xl/worksheets/sheet2.xml", {{"Sheet1", namelessRow}, {"Sheet2", ""}},
                       std::nullopt),
       {{rowWithoutKey, kRecipes, 2, 1},
        {unmappedCells, kRecipes, 0, 2, 1},
        {readStopped, kOptions}}},
      {"an unreadable sheet list or table",
       workbookWithout("xl/sharedStrings.xml", {{"Sheet1", inlineRecipes}},
                       test_support::sharedStringsPart({"Recipe"})),
       {{unreadableWorkbook}}},
      {"not a workbook", "not an xlsx file", {{notAWorkbook}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::log::ScopedLogCapture log;
    EXPECT_EQ(parseCatalogueWorkbook(c.bytes).findings, c.findings);
  }
  SCOPED_TRACE("the text cap: where the parse passed it, and nothing else");
  platform::log::ScopedLogCapture log;
  EXPECT_EQ(parseCatalogueWorkbook(amplifyingWorkbook(20, 1000), 512 << 10).findings,
            (std::vector<CatalogueFinding>{{overTextCap, kRecipes, fitting + 2, 0, 512 << 10}}));
}

TEST(CatalogueWorkbook, FindingsStopAtTheirCapAndCountTheRest) {
  std::string sheet = row(1, inlineCell("A1", "Recipe"));
  const int rows = kMaxCatalogueFindings + 5;
  for (int number = 2; number < rows + 2; ++number) {
    sheet += row(number, inlineCell("B" + std::to_string(number), "no name"));
  }
  const std::vector<CatalogueFinding> findings =
      parseCatalogueWorkbook(test_support::minimalWorkbook({{"Sheet1", sheet}}, std::nullopt))
          .findings;
  ASSERT_EQ(findings.size(), kMaxCatalogueFindings + 1u);
  EXPECT_EQ(findings.front(),
            (CatalogueFinding{CatalogueFindingKind::rowWithoutKey, CatalogueSheet::recipes, 2, 1}));
  // The 5 rows past the cap, the column of stray texts and the missing option sheet.
  EXPECT_EQ(findings.back(), (CatalogueFinding{CatalogueFindingKind::moreFindings,
                                               CatalogueSheet::workbook, 0, 0, 7}));
}

}  // namespace
}  // namespace ombri
