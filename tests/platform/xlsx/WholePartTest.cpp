// Parts inflated whole: stored and deflated entries, checksums, and worksheets handed to a row
// visitor instead of being kept.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/xlsx/Package.h"
#include "platform/xlsx/SheetRowVisitor.h"
#include "tests/platform/xlsx/XlsxTestHelpers.h"
#include "tests/support/ZipFixture.h"

namespace {

using platform::xlsx::Package;
using platform::xlsx::Sheet;
using platform::xlsx::XlsxErrorKind;
using xlsx_test::CellValue;
using xlsx_test::RowValue;

// The same archive with every entry stored instead of deflated.
std::string storedCopy(const std::string& deflated) {
  // Opens the deflated bytes as a libzip buffer source, marks each entry as stored, lets zip_close
  // rewrite the archive into that same source, then reads the rewritten bytes back out of it.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(deflated.data(), deflated.size(), 0, &error);
  // The archive takes over the source and drops it on close; this extra reference keeps the source
  // alive so its new contents can still be read after zip_close.
  zip_source_keep(source);
  zip_t* archive = zip_open_from_source(source, 0, &error);
  // The helper returns bytes rather than an error, so a fixture that libzip cannot open ends the
  // run here.
  if (archive == nullptr) std::abort();
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  // Only zip_close applies the compression changes; before it returns, the source still holds the
  // deflated original.
  if (zip_close(archive) != 0) std::abort();
  // The stat gives the size of the rewritten archive, which sizes the buffer read below.
  zip_stat_t stat;
  zip_source_stat(source, &stat);
  std::string bytes(stat.size, '\0');
  zip_source_open(source);
  zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  // Releases the reference taken by zip_source_keep.
  zip_source_free(source);
  return bytes;
}

// `bytes` with the CRC-32 of the entry named `name` flipped in both of its headers.
std::string withBrokenChecksum(std::string bytes, const std::string& name) {
  // The checksum sits 14 bytes into a local header (30 before the name) and 16 bytes into a
  // central directory record (46 before the name).
  for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    // Each header is followed directly by the entry's name, so every occurrence of the name is
    // tested against both header shapes. For example, a local header at offset 0 has its name at
    // 30 and its CRC byte at 14. Both copies get the same XOR, so they still agree with each other
    // and only mismatch the data.
    if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0) bytes[at - 46 + 16] ^= 0x5A;
    if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0) bytes[at - 30 + 14] ^= 0x5A;
  }
  return bytes;
}

// Row 3 is absent. Row 1 mixes a shared and an inline string, row 2 has a number and an entity,
// and row 4 ends with a text larger than a scan block and a cell without a value.
const std::string kSheetData =
    R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>inline</t></is></c></row>)"
    R"(<row r="2"><c r="A2"><v>2.5</v></c><c r="C2" t="inlineStr"><is><t>a &amp; b</t></is></c></row>)"
    R"(<row r="4"><c r="B4" t="inlineStr"><is><t>)" +
    std::string(300 * 1024, 'x') +  // beyond one text block of the sheet
    R"(</t></is></c><c r="C4"/></row>)";

// The table's only string, "shared", is index 0, which cell A1's <v>0</v> refers to.
std::string workbook(const std::string& sheetData) {
  return test_support::minimalWorkbook({{"Sheet1", sheetData}},
                                       test_support::sharedStringsPart({"shared"}));
}

// Collects the visited rows as plain values, copying each text during the call.
class Collector : public platform::xlsx::SheetRowVisitor {
 public:
  void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) override {
    RowValue value{row.number, {}};
    for (const Sheet::Cell& cell : cells) {
      // A cell without a value gives an empty optional, which maps to nullopt so that these rows
      // compare equal to rowValues.
      auto text = cell.text();
      value.cells.push_back(
          {cell.columnLetters(), text ? std::optional<std::string>(*text) : std::nullopt});
    }
    rows.push_back(std::move(value));
  }
  std::vector<RowValue> rows;
};

// Keeps a package, its shared strings and its first sheet's path together, so a test can both read
// and visit that sheet.
struct Opened {
  Package package;
  platform::xlsx::SharedStrings strings;
  std::string path;
};

// Goes through the steps in order: open, shared strings, workbooks, then the first sheet of the
// first workbook. The shared-string result must both succeed and hold a table.
Opened open(std::string bytes) {
  auto package = Package::open(std::move(bytes));
  EXPECT_TRUE(package.has_value());
  auto strings = package->sharedStrings();
  EXPECT_TRUE(strings.has_value() && strings->has_value());
  auto workbooks = package->workbooks();
  auto sheets = package->sheets(workbooks->front());
  std::string path = sheets->front().path;
  return Opened{std::move(*package), std::move(**strings), path};
}

TEST(WholePartTest, VisitingASheetGivesTheRowsThatReadingItKeeps) {
  Opened opened = open(workbook(kSheetData));
  auto sheet = opened.package.sheet(opened.path, opened.strings);
  ASSERT_TRUE(sheet.has_value()) << sheet.error().description;
  Collector collector;
  auto visited = opened.package.visitSheet(opened.path, opened.strings, collector);
  ASSERT_TRUE(visited.has_value()) << visited.error().description;

  // Both reading paths could share a fault, so the explicit values below check what the two paths
  // agree on.
  EXPECT_EQ(collector.rows, xlsx_test::rowValues(*sheet));
  ASSERT_EQ(collector.rows.size(), 3u);
  EXPECT_EQ(collector.rows[0].cells, (std::vector<CellValue>{{"A", "shared"}, {"B", "inline"}}));
  EXPECT_EQ(collector.rows[1].cells, (std::vector<CellValue>{{"A", "2.5"}, {"C", "a & b"}}));
  // Only the length is compared, since the text is 300 KiB of 'x'.
  EXPECT_EQ(collector.rows[2].cells[0].text->size(), 300u * 1024);
}

TEST(WholePartTest, AVisitedSheetThatBreaksHasHandedOverOnlyTheRowsBeforeTheBreak) {
  // Row number 0 is invalid content. Rows 1 and 2 come before it and row 3 comes after it.
  Opened opened = open(workbook(R"(<row r="1"><c><v>1</v></c></row><row r="2"><c><v>2</v></c>)"
                                R"(</row><row r="0"/><row r="3"/>)"));
  Collector collector;
  auto visited = opened.package.visitSheet(opened.path, opened.strings, collector);
  ASSERT_FALSE(visited.has_value());
  EXPECT_EQ(visited.error().kind, XlsxErrorKind::invalidContent);
  // Exactly two rows reached the visitor, so nothing after the bad row was delivered.
  ASSERT_EQ(collector.rows.size(), 2u);
  EXPECT_EQ(collector.rows[1].number, 2u);
}

TEST(WholePartTest, StoredEntriesReadLikeDeflatedOnes) {
  std::string deflated = workbook(kSheetData);
  Opened fromDeflated = open(deflated);
  Opened fromStored = open(storedCopy(deflated));
  auto expected = fromDeflated.package.sheet(fromDeflated.path, fromDeflated.strings);
  auto stored = fromStored.package.sheet(fromStored.path, fromStored.strings);
  ASSERT_TRUE(stored.has_value()) << stored.error().description;
  EXPECT_EQ(xlsx_test::rowValues(*stored), xlsx_test::rowValues(*expected));
}

TEST(WholePartTest, AChecksumThatDoesNotMatchTheDataIsRefused) {
  std::string deflated = workbook(kSheetData);
  // This runs for both the deflated and the stored form. firstError walks every step, so the
  // failure should come from reading the worksheet part.
  for (const std::string& bytes : {deflated, storedCopy(deflated)}) {
    auto error = xlsx_test::firstError(withBrokenChecksum(bytes, "xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, XlsxErrorKind::unreadablePart) << error->description;
    EXPECT_NE(error->description.find("checksum"), std::string::npos) << error->description;
  }
}

// The scan reads a whole part in blocks of some tens of KiB: characters, texts and tags that
// straddle a block's end read as if there were none, and bad bytes past the first are refused.
TEST(WholePartTest, CharactersAndTagsAcrossTheScansBlocksReadWhole) {
  std::string wide;  // a three-byte and a four-byte character, over and over
  // Each repeat is 7 bytes, so 10240 repeats make 71680 bytes. Padding by 0 to 3 bytes shifts
  // where multi-byte characters meet a block's end.
  for (int i = 0; i < 10 * 1024; ++i) wide += "\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::string sheetData;
  std::vector<std::string> texts;
  for (std::size_t pad = 0; pad < 4; ++pad) {
    texts.push_back(std::string(pad, 'x') + wide);
    sheetData += "<row r=\"" + std::to_string(pad + 1) + R"("><c r="A1" t="inlineStr"><is><t>)" +
                 texts.back() + "</t></is></c></row>";
  }
  const std::string longValue(200 * 1024, 'v');
  // The 200 KiB attribute makes B5's start tag longer than a block. The unknown attribute x does
  // not affect the cell's value.
  sheetData += R"(<row r="5"><c r="B5" x=")" + longValue + R"("><v>1</v></c></row>)";
  Opened opened = open(workbook(sheetData));
  Collector collector;
  auto visited = opened.package.visitSheet(opened.path, opened.strings, collector);
  ASSERT_TRUE(visited.has_value()) << visited.error().description;
  ASSERT_EQ(collector.rows.size(), 5u);
  for (std::size_t row = 0; row < 4; ++row)
    EXPECT_EQ(collector.rows[row].cells[0].text, texts[row]) << "row " << row + 1;
  EXPECT_EQ(collector.rows[4].cells, (std::vector<CellValue>{{"B", "1"}}));

  // Bad endings placed after `wide`, past the first block: a byte that never starts a UTF-8
  // sequence, a three-byte character cut after two bytes, and a two-byte lead with nothing after
  // it.
  for (const char* bad : {"\xFF", "\xE2\x82", "\xC3"}) {
    auto error = xlsx_test::firstError(
        workbook(R"(<row><c t="inlineStr"><is><t>)" + wide + bad + "</t></is></c></row>"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, XlsxErrorKind::malformedXml) << error->description;
  }
}

}  // namespace
