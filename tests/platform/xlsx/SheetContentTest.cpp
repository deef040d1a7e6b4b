// What a sheet reads as: row numbers, column letters and cell texts by the cell's type,
// whatever namespace prefix or omitted references the writer used.
#include <gtest/gtest.h>

#include "platform/xlsx/Package.h"
#include "tests/platform/xlsx/XlsxTestHelpers.h"
#include "tests/support/ZipFixture.h"

namespace {

using platform::xlsx::Package;
using xlsx_test::CellValue;
using xlsx_test::RowValue;

// Reads the only sheet of a package built from `sheetData`, with a fixed shared-string table:
// 0 "plain", 1 "bold and not" in rich text, 2 "" (an <si> without <t>), 3 "a&b" with a
// phonetic run, 4 "A b" from an escape.
std::vector<RowValue> readSheetData(const std::string& sheetData) {
  const std::string strings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<si><t>plain</t></si>)"
      R"(<si><r><rPr><b/></rPr><t>bold</t></r><r><t> and not</t></r></si>)"
      R"(<si/>)"
      R"(<si><t>a&amp;b</t><rPh sb="0" eb="1"><t>ei</t></rPh></si>)"
      R"(<si><t xml:space="preserve">_x0041_ b</t></si></sst>)";
  auto package = Package::open(test_support::minimalWorkbook({{"Sheet1", sheetData}}, strings));
  EXPECT_TRUE(package);
  auto table = package->sharedStrings();
  EXPECT_TRUE(table && table->has_value());
  auto sheet = package->sheet("xl/worksheets/sheet1.xml", **table);
  EXPECT_TRUE(sheet) << sheet.error().description;
  return sheet ? xlsx_test::rowValues(*sheet) : std::vector<RowValue>{};
}

struct CellCase {
  const char* cellXml;  // one <c r="B2"> element
  std::optional<std::string> text;
};

class CellTextTest : public testing::TestWithParam<CellCase> {};

TEST_P(CellTextTest, GivesTheTextItsTypeCalls) {
  auto rows = readSheetData(std::string(R"(<row r="2">)") + GetParam().cellXml + "</row>");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].cells.size(), 1u);
  EXPECT_EQ(rows[0].cells[0], (CellValue{"B", GetParam().text}));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellTextTest,
    testing::Values(
        // Shared strings: plain, rich, empty, phonetic runs left out, escaped, index outside the
        // table.
        CellCase{R"(<c r="B2" t="s"><v>0</v></c>)", "plain"},
        CellCase{R"(<c r="B2" t="s"><v>1</v></c>)", "bold and not"},
        CellCase{R"(<c r="B2" t="s"><v>2</v></c>)", ""},
        CellCase{R"(<c r="B2" t="s"><v>3</v></c>)", "a&b"},
        CellCase{R"(<c r="B2" t="s"><v>4</v></c>)", "A b"},
        CellCase{R"(<c r="B2" t="s"><v>5</v></c>)", std::nullopt},
        CellCase{R"(<c r="B2" t="s"><v>99999999999999999999999</v></c>)", std::nullopt},
        CellCase{R"(<c r="B2" t="s"><v>-1</v></c>)", std::nullopt},
        CellCase{R"(<c r="B2" t="s"/>)", std::nullopt},
        // Inline strings: <is><t> text, or its runs' texts; a stray <v> is ignored.
        CellCase{R"(<c r="B2" t="inlineStr"><is><t>inline</t></is></c>)", "inline"},
        CellCase{R"(<c r="B2" t="inlineStr"><v>7</v><is><t xml:space="preserve"> x </t></is></c>)",
                 " x "},
        CellCase{R"(<c r="B2" t="inlineStr"><is><r><t>rich</t></r></is></c>)", "rich"},
        CellCase{R"(<c r="B2" t="inlineStr"><is><t><![CDATA[<raw> & ]]></t></is></c>)", "<raw> & "},
        CellCase{R"(<c r="B2" t="inlineStr"/>)", std::nullopt},
        // Stored values stay exactly as written.
        CellCase{R"(<c r="B2"><v>1.0</v></c>)", "1.0"},
        CellCase{R"(<c r="B2" t="n"><v>1E3</v></c>)", "1E3"},
        CellCase{R"(<c r="B2" t="b"><v>1</v></c>)", "1"},
        CellCase{R"(<c r="B2" t="d"><v>2024-02-29T00:00:00</v></c>)", "2024-02-29T00:00:00"},
        CellCase{R"(<c r="B2" t="e"><v>#DIV/0!</v></c>)", "#DIV/0!"},
        CellCase{R"(<c r="B2" t="str"><f>A1&amp;"x"</f><v> spaced </v></c>)", " spaced "},
        CellCase{R"(<c r="B2" s="3"/>)", std::nullopt},
        CellCase{R"(<c r="B2"><f>1+1</f></c>)", std::nullopt},
        CellCase{R"(<c r="B2"><v/></c>)", ""}, CellCase{R"(<c r="B2"></c>)", std::nullopt},
        // The common shapes read straight from their bytes, and their near misses that take the
        // general way, give the same texts.
        CellCase{R"(<c r="B2" s="1" t="s"><v>0</v></c>)", "plain"},
        CellCase{R"(<c r="B2" t='s'><v>0</v></c>)", "plain"},
        CellCase{R"(<c r="B2" t="s"><v> 0 </v></c>)", "plain"},
        CellCase{R"(<c r="B2"  t="s"><v>0</v></c>)", "plain"},
        CellCase{R"(<c r="B2" t="s" r="C2"><v>0</v></c>)", "plain"},
        CellCase{R"(<c r="B2"><v>-1.5E+3</v></c>)", "-1.5E+3"},
        CellCase{R"(<c r="B2"><v>)"
                 "1234567890123456789012345678901234567890123456789012345678901234"
                 "1234567890123456789012345678901234567890123456789012345678901234"
                 R"(</v></c>)",
                 "1234567890123456789012345678901234567890123456789012345678901234"
                 "1234567890123456789012345678901234567890123456789012345678901234"},
        // Entities, character references and SpreadsheetML's _xHHHH_ escapes are decoded.
        CellCase{R"(<c r="B2" t="str"><v>&lt;&amp;&gt;&quot;&apos;&#x41;&#66;</v></c>)",
                 "<&>\"'AB"},
        CellCase{R"(<c r="B2" t="inlineStr"><is><t>a_x000D_b_x005F_x000D_</t></is></c>)",
                 "a\rb_x000D_"},
        CellCase{R"(<c r="B2" t="inlineStr"><is><t>_xD83D__xDE00_ _x00e9_</t></is></c>)",
                 "\xF0\x9F\x98\x80 \xC3\xA9"}));

// A rich text's body, the same in a shared string (<si>) and an inline string (<is>), and the
// text it reads as.
struct RichTextCase {
  const char* body;
  const char* text;
};

// The text of cell A1 whose string has `body`, as a shared string and as an inline string, each
// read through the scanner (UTF-8 parts) and through expat (UTF-16 parts).
std::vector<std::optional<std::string>> richTextReadings(const std::string& body) {
  const std::string ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
  const std::string sharedStrings = "<sst" + ns + "><si>" + body + "</si></sst>";
  const std::string sharedCell = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
  const std::string inlineCell =
      R"(<row r="1"><c r="A1" t="inlineStr"><is>)" + body + "</is></c></row>";
  const std::string sheet = "<worksheet" + ns + "><sheetData>";
  std::vector<std::optional<std::string>> texts;
  for (bool utf16 : {false, true}) {
    auto encoded = [utf16](const std::string& xml) {
      if (!utf16) return xml;
      return xlsx_test::utf16LittleEndian(R"(<?xml version="1.0" encoding="UTF-16"?>)" + xml);
    };
    for (const std::string& cell : {sharedCell, inlineCell}) {
      auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, sharedStrings);
      for (auto& [name, bytes] : entries) {
        if (name == "xl/sharedStrings.xml") bytes = encoded(sharedStrings);
        if (name == "xl/worksheets/sheet1.xml")
          bytes = encoded(sheet + cell + "</sheetData></worksheet>");
      }
      auto package = Package::open(test_support::zipArchive(entries));
      auto table = package->sharedStrings();
      if (!table || !table->has_value()) return {};
      auto read = package->sheet("xl/worksheets/sheet1.xml", **table);
      if (!read || read->rows().size() != 1) return {};
      auto cells = read->cells(read->rows().front());
      auto text = cells.size() == 1 ? cells.front().text() : std::nullopt;
      texts.push_back(text ? std::optional<std::string>(*text) : std::nullopt);
    }
  }
  return texts;
}

TEST(SheetContentTest, RichTextReadsAsItsRunsJoinedInSharedAndInlineStringsAlike) {
  const RichTextCase cases[] = {
      {R"(<r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space="preserve"> rest</t></r>)", "Bold rest"},
      // Phonetic runs and properties are not part of the text.
      {"<r><t>\xE6\xBC\xA2</t></r><r><rPr><color rgb=\"FFFF0000\"/></rPr><t>\xE5\xAD\x97</t></r>"
       "<rPh sb=\"0\" eb=\"2\"><t>\xE3\x81\x8B\xE3\x82\x93</t></rPh><phoneticPr fontId=\"1\"/>",
       "\xE6\xBC\xA2\xE5\xAD\x97"},
      // Entities, CDATA and escapes within runs; each run's escapes stand alone.
      {R"(<r><t>a&amp;</t></r><r><rPr><i/></rPr><t>_x000D_b</t></r><r><t><![CDATA[<c>]]></t></r>)",
       "a&\rb<c>"},
      {R"(<r><t>_x00</t></r><r><t>41_</t></r>)", "_x0041_"},
      // White space between the runs' elements is markup, not text; inside <t> it is kept.
      {"\n  <r>\n    <rPr><sz val=\"11\"/></rPr>\n    <t> x </t>\n  </r>\n  <r><t>y</t></r>\n",
       " x y"},
      // A plain <t> before runs, runs without text, and an empty run.
      {R"(<t>lead</t><r><rPr><b/></rPr></r><r><t/></r><r><t>-end</t></r>)", "lead-end"},
      {R"(<r><rPr><b/></rPr></r>)", ""},
  };
  for (const RichTextCase& c : cases) {
    SCOPED_TRACE(c.body);
    const std::optional<std::string> text = c.text;
    EXPECT_EQ(richTextReadings(c.body), std::vector({text, text, text, text}));
  }
}

TEST(SheetContentTest, RowsAndCellsWithoutReferencesCountOnFromTheLastOne) {
  auto rows = readSheetData(
      R"(<row><c><v>a</v></c><c r="D1"><v>d</v></c><c><v>e</v></c></row>)"
      R"(<row r="5"><c r="1A"><v>x</v></c><c r="b5"><v>y</v></c><c r="$C$5"><v>z</v></c></row>)"
      R"(<row/><row r="3"><c r="AB3"/></row><row spans="1:2"><c/></row>)");
  std::vector<RowValue> expected = {
      {1, {{"A", "a"}, {"D", "d"}, {"E", "e"}}},
      {5, {{"A", "x"}, {"B", "y"}, {"C", "z"}}},
      {6, {}},
      {3, {{"AB", std::nullopt}}},
      {4, {{"A", std::nullopt}}},
  };
  EXPECT_EQ(rows, expected);
}

TEST(SheetContentTest, ReadsSpreadsheetMlUnderAnyPrefixAndIgnoresOtherNamespaces) {
  const std::string strings =
      R"(<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<x:si><x:t>shared</x:t></x:si></x:sst>)";
  const std::string sheetXml =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:o="urn:other"><x:sheetData><x:row x:r="ignored" r="2">)"
      R"(<x:c r="A2" t="s"><x:v>0</x:v></x:c><o:c r="B2"><x:v>other</x:v></o:c>)"
      R"(<x:c r="C2"><o:v>9</o:v><x:v>3</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, strings);
  for (auto& entry : entries)
    if (entry.first == "xl/worksheets/sheet1.xml") entry.second = sheetXml;
  auto package = Package::open(test_support::zipArchive(entries));
  auto table = package->sharedStrings();
  ASSERT_TRUE(table && table->has_value());
  auto sheet = package->sheet("xl/worksheets/sheet1.xml", **table);
  ASSERT_TRUE(sheet) << sheet.error().description;
  std::vector<RowValue> expected = {{2, {{"A", "shared"}, {"C", "3"}}}};
  EXPECT_EQ(xlsx_test::rowValues(*sheet), expected);
}

TEST(SheetContentTest, ColumnLettersAndNumbersConvertBothWays) {
  using platform::xlsx::columnLetters;
  using platform::xlsx::columnNumber;
  for (auto [letters, number] :
       std::vector<std::pair<std::string, std::uint32_t>>{{"A", 1},
                                                          {"Z", 26},
                                                          {"AA", 27},
                                                          {"AZ", 52},
                                                          {"ZZ", 702},
                                                          {"AAA", 703},
                                                          {"XFD", 16384}}) {
    EXPECT_EQ(columnNumber(letters), number) << letters;
    EXPECT_EQ(columnLetters(number), letters) << number;
  }
  for (std::string bad : {"", "XFE", "AAAA", "a", "A1"}) EXPECT_EQ(columnNumber(bad), 0u) << bad;
}

}  // namespace
