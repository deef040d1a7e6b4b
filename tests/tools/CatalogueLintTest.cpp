/*
 * Checks that lintCatalogueWorkbook names every row, header and cell that the catalogue parse
 * drops or misreads, and that a clean workbook gives no findings. Each test builds its workbook in
 * one of three ways: from the demo writer, from FixtureFolder sheets, or from hand-assembled zip
 * entries. It then lints the raw bytes and compares the report's finding lines in order. Order is
 * part of what is checked: Sheet1's row findings by row and column come first, then Sheet1's
 * per-column tallies, then Sheet2's rows, then Sheet2's tallies. The tests also check that
 * dropsSomething() ignores warnings and that advice findings are kept apart from parse findings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "tests/support/ZipFixture.h"
#include "tests/tools/FixtureWorkbook.h"
#include "tools/catalogue/CatalogueLint.h"
#include "tools/demo/DemoCatalogue.h"

namespace ombri::tools {
namespace {

using testing::FixtureFolder;
using testing::FixtureSheet;

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, because the
// begin iterator already equals the end.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Keeps only the text of each finding, in report order, so one comparison checks both the wording
// and the order.
std::vector<std::string> lines(const LintReport& report) {
  std::vector<std::string> lines;
  for (const LintFinding& finding : report.findings) lines.push_back(finding.line);
  return lines;
}

// The demo workbook, written from the repository's recipes.json, must give no finding of any
// severity.
TEST(CatalogueLint, ReportsNothingForTheDemoCatalogue) {
  FixtureFolder folder;
  const auto workbook = folder.path() / "demo.xlsx";
  ASSERT_TRUE(writeDemoCatalogue(testing::sourceFolder() / "tools/demo/recipes.json", workbook));

  LintReport report = lintCatalogueWorkbook(readAll(workbook));

  EXPECT_EQ(lines(report), std::vector<std::string>{});
  EXPECT_FALSE(report.dropsSomething());
}

// Covers each kind of finding. Column D is ignored because the later "Photographs" in E wins. Row
// 2's photograph list is split on commas, and its second part is not an address. Row 3 has no
// name, row 4 repeats row 2's ID, row 5 has no ID, and the empty row 6 gives nothing. The tallies
// count data cells under ignored headers: C has "GR IV" in rows 2 and 3, so 2 cells; D has 1 and F
// has 1. In Sheet2, only row 5 is kept, and its extra cell "stray" under no header is Sheet2's
// column D tally.
TEST(CatalogueLint, NamesEveryRowHeaderAndCellTheAppDropsOrMisreads) {
  FixtureFolder folder;
  const auto workbook = folder.workbook(
      "flawed.xlsx",
      {{"Sheet1",
        {{"Recipe", "Recipe ID", "camera", "Photographs", "Photographs", "Notes"},
         {"One", "one", "GR IV", "x", "http://127.0.0.1:8765/p/one-1.jpg, not an address"},
         {std::nullopt, "orphan", "GR IV"},
         {"Two", "one"},
         {"Three", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "a note"},
         {}}},
       {"Sheet2",
        {{"Field", "Camera", "Options"},
         {"Saturation", "GR IV", "-1, 0"},
         {"Saturaton", "GRIV", "-1, 0"},
         {"saturation", std::nullopt, "0"},
         {"Hue", "GRIV", "0", "stray"}}}});

  LintReport report = lintCatalogueWorkbook(readAll(workbook));

  EXPECT_EQ(
      lines(report),
      (std::vector<std::string>{
          R"(Sheet1 row 1, column C: header "camera" ignored: letter case differs from "Camera")",
          R"(Sheet1 row 1, column E: header "Photographs" repeats column D; column D is ignored)",
          R"(Sheet1 row 1, column F: header "Notes" ignored: not a known column)",
          R"(Sheet1 row 2, column E: photograph " not an address" dropped: not an address)",
          R"(Sheet1 row 3, column A: row dropped: no name in "Recipe")",
          R"(warning: Sheet1 row 4, column B: Recipe ID "one" repeats row 2)",
          R"(warning: Sheet1 row 5, column B: recipe "Three" has no Recipe ID)",
          R"(Sheet1 column C: 2 cells ignored: the column has no known header)",
          R"(Sheet1 column D: 1 cell ignored: the column has no known header)",
          R"(Sheet1 column F: 1 cell ignored: the column has no known header)",
          R"(Sheet2 row 2, column B: camera "GR IV" ignored: not one of "GR, GR II", )"
          R"("GR III, GR IIIx", "GRIV"; the list applies to every generation)",
          R"(Sheet2 row 3, column A: option row dropped: field "Saturaton" is not a )"
          R"(catalogue column)",
          R"(Sheet2 row 4, column A: option row dropped: field "saturation" differs in )"
          R"(letter case from "Saturation")",
          R"(Sheet2 column D: 1 cell ignored: the column has no known header)",
      }));
  // True here because rows, headers and cells are dropped, not only warned about.
  EXPECT_TRUE(report.dropsSomething());
  // Lint's own advice, on what the parse keeps as written, is told apart from the parse's.
  std::vector<std::string> advice;
  // Picks out the findings whose source is lint advice rather than the parse itself.
  for (const LintFinding& finding : report.findings) {
    if (finding.source == LintSource::advice) advice.push_back(finding.line);
  }
  EXPECT_EQ(advice, (std::vector<std::string>{
                        R"(Sheet1 row 2, column E: photograph " not an address" dropped: )"
                        R"(not an address)",
                        R"(warning: Sheet1 row 4, column B: Recipe ID "one" repeats row 2)",
                        R"(warning: Sheet1 row 5, column B: recipe "Three" has no Recipe ID)",
                    }));
}

// The names and values here only match catalogue names once their runs are joined. "Satur" plus
// "ation" gives the field "Saturation", and "GR" plus "IV" gives the camera "GRIV". Reading one
// run alone would produce field and camera findings, so an empty report shows the runs were
// joined.
TEST(CatalogueLint, ReportsNothingForRichTextSinceTheAppReadsItsRunsJoined) {
  // Rich names, settings, fields and options, shared and inline, some with a phonetic run.
  const std::string strings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<si><r><rPr><b/></rPr><t>Harbour</t></r><r><t xml:space="preserve"> Morning</t></r>)"
      R"(<rPh sb="0" eb="1"><t>haa</t></rPh></si>)"
      R"(<si><r><t>Satur</t></r><r><rPr><i/></rPr><t>ation</t></r></si></sst>)";
  // Wraps the given inner XML in an inline-string cell at the given reference. plain wraps its
  // text in a single <t> element.
  auto cell = [](const std::string& reference, const std::string& inner) {
    return R"(<c r=")" + reference + R"(" t="inlineStr"><is>)" + inner + "</is></c>";
  };
  auto plain = [&](const std::string& reference, const std::string& text) {
    return cell(reference, "<t>" + text + "</t>");
  };
  // Cell A2 uses t="s", so its <v> is an index into the shared strings: 0 is the rich recipe name.
  // Sheet2's A2 below points at entry 1, the rich field name.
  const std::string recipes =
      R"(<row r="1">)" + plain("A1", "Recipe") + plain("B1", "Recipe ID") + plain("C1", "Effect") +
      R"(</row><row r="2"><c r="A2" t="s"><v>0</v></c>)" + plain("B2", "harbour") +
      cell("C2", R"(<r><t>Positive</t></r><r><rPr><b/></rPr><t xml:space="preserve"> Film</t>)"
                 R"(</r><rPh sb="0" eb="1"><t>pozi</t></rPh>)") +
      "</row>";
  const std::string options =
      R"(<row r="1">)" + plain("A1", "Field") + plain("B1", "Camera") + plain("C1", "Options") +
      R"(</row><row r="2"><c r="A2" t="s"><v>1</v></c>)" +
      cell("B2", "<r><t>GR</t></r><r><t>IV</t></r>") +
      cell("C2", R"(<r><t>-1, </t></r><r><rPr><b/></rPr><t>0</t></r>)") + "</row>";

  LintReport report = lintCatalogueWorkbook(
      test_support::minimalWorkbook({{"Sheet1", recipes}, {"Sheet2", options}}, strings));

  EXPECT_EQ(lines(report), std::vector<std::string>{});
  EXPECT_FALSE(report.dropsSomething());
}

// Two recipes share one ID, which gives exactly one finding, a warning. A Sheet2 holding only its
// header gives none. So a report of warnings alone must not count as dropping anything.
TEST(CatalogueLint, WarningsAloneDoNotCountAsDropped) {
  FixtureFolder folder;
  const auto workbook = folder.workbook(
      "warnings.xlsx", {{"Sheet1", {{"Recipe", "Recipe ID"}, {"One", "same"}, {"Two", "same"}}},
                        {"Sheet2", {{"Field", "Camera", "Options"}}}});

  LintReport report = lintCatalogueWorkbook(readAll(workbook));

  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].severity, LintSeverity::warning);
  EXPECT_FALSE(report.dropsSomething());
}

// Each case is a workbook the app cannot read in full. Only the start of each expected line is
// compared, so messages that end with sizes or underlying error text still match. Every case must
// also set dropsSomething.
TEST(CatalogueLint, ReportsWorkbooksAndSheetsTheAppCannotReadOrFind) {
  FixtureFolder folder;
  platform::log::ScopedLogCapture log;
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> expected;
  };
  // A few kilobytes naming one 4 KiB text 600 times: 2.4 MB of recipe text.
  FixtureSheet amplifying{"Sheet1", {{"Recipe", "Camera"}}};
  // Row 0 is the header. resize appends 300 rows of two 4096-character cells, so 600 × 4096 ≈ 2.46
  // MB of text.
  amplifying.rows.resize(301, {std::string(4096, 'x'), std::string(4096, 'x')});
  const std::vector<Case> cases = {
      {"text", "Recipe,Camera\n", {"not an XLSX workbook"}},
      {"more text than a catalogue can hold",
       readAll(folder.workbook("amplifying.xlsx", {amplifying, {"Sheet2", {{"Field"}}}})),
       {"The workbook holds more text than a catalogue can ("}},
      {"sheets misnamed",
       readAll(folder.workbook("misnamed.xlsx",
                               {{"Recipes", {{"Recipe"}, {"One"}}}, {"sheet2", {{"Field"}}}})),
       {R"(no sheet named "Sheet1": the app shows no recipes)",
        R"(no sheet named "Sheet2": the app has no option lists (sheet "sheet2" does not )"
        R"(count: names must match exactly))"}},
      {"a sheet that cannot be read, after Sheet1 was read",
       test_support::zipArchive([] {
         // Builds the entries for a workbook that lists both sheets, then deletes Sheet2's part.
         // Sheet1 reads successfully first, and Sheet2 then fails to load.
         auto entries = test_support::minimalWorkbookEntries(
             {{"Sheet1", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Recipe</t></is></c></row>)"},
              {"Sheet2", ""}},
             std::nullopt);
         std::erase_if(entries,
                       [](const auto& entry) { return entry.first == "xl/worksheets/sheet2.xml"; });
         return entries;
       }()),
       {"Sheet2: "}},
      {"two sheets named Sheet1",
       test_support::minimalWorkbook({{"Sheet1", ""}, {"Sheet1", ""}, {"Sheet2", ""}},
                                     std::nullopt),
       {R"(two sheets are named "Sheet1": the app reads only the later one)"}},
      {"no header row",
       readAll(folder.workbook("headless.xlsx",
                               {{"Sheet1", {{}, {"One", "one"}}}, {"Sheet2", {{}, {"Hue"}}}})),
       {R"(Sheet1: no "Recipe" header: 1 row dropped)",
        R"(Sheet1 column A: 1 cell ignored: the column has no known header)",
        R"(Sheet1 column B: 1 cell ignored: the column has no known header)",
        R"(Sheet2: no "Field" header: 1 option row dropped)",
        R"(Sheet2 column A: 1 cell ignored: the column has no known header)"}},
  };
  // SCOPED_TRACE tags each failure with the case name, because all the cases share these
  // assertions.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LintReport report = lintCatalogueWorkbook(test.bytes);
    std::vector<std::string> found = lines(report);
    // Checks the count first and prints every found line on a mismatch. This stops the loop below
    // from indexing past test.expected.
    ASSERT_EQ(found.size(), test.expected.size()) << ::testing::PrintToString(found);
    for (std::size_t index = 0; index < found.size(); ++index) {
      // substr(0, n) keeps the first n characters, so the check is a prefix match.
      EXPECT_EQ(found[index].substr(0, test.expected[index].size()), test.expected[index]);
    }
    EXPECT_TRUE(report.dropsSomething());
  }
}

}  // namespace
}  // namespace ombri::tools
