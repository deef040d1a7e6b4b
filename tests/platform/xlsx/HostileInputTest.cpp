// Hostile and broken workbooks: each must stop with the exact error kind, without crashing,
// hanging or allocating by a header's claim.
#include <gtest/gtest.h>

#include <functional>

#include "platform/xlsx/Package.h"
#include "tests/platform/xlsx/XlsxTestHelpers.h"
#include "tests/support/ZipFixture.h"

namespace {

using platform::xlsx::XlsxErrorKind;

// Builds a one-sheet workbook whose sheetData element holds the given XML.
std::string workbookWithSheetData(const std::string& sheetData) {
  return test_support::minimalWorkbook({{"Sheet1", sheetData}}, std::nullopt);
}

// Replaces the whole sheet part, prolog included, so a case can add a DOCTYPE or leave the part
// empty.
std::string workbookWithSheetPart(const std::string& sheetXml) {
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, std::nullopt);
  for (auto& entry : entries)
    if (entry.first == "xl/worksheets/sheet1.xml") entry.second = sheetXml;
  return test_support::zipArchive(entries);
}

// With 300 levels refused and 200 accepted further down, the nesting limit lies between the two.
std::string deeplyNested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<c>";
    close += "</c>";
  }
  return workbookWithSheetData("<row>" + open + close + "</row>");
}

// The entities expand to only 300 characters of text (10 × 10 × "lol"), so refusing this sheet
// shows that entity declarations are rejected even when their expansion stays small.
std::string billionLaughs() {
  return workbookWithSheetPart(
      R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)"
      R"(<!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)"
      R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>)"
      R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>&lol3;</t></is></c></row>)"
      R"(</sheetData></worksheet>)");
}

// Cells without an r attribute take the next column, so 16384 cells end at XFD and one more goes
// past it.
std::string manyCellsInARow(int count) {
  std::string cells;
  for (int i = 0; i < count; ++i) cells += "<c/>";
  return workbookWithSheetData("<row>" + cells + "</row>");
}

// Overwrites every occurrence of `from` in `bytes` with `to` (same length).
std::string patched(std::string bytes, const std::string& from, const std::string& to) {
  // Searching again from at + 1 also finds overlapping matches. The lengths must agree because ZIP
  // headers record name lengths and offsets that a longer or shorter text would shift.
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
    bytes.replace(at, from.size(), to);
  return bytes;
}

// The sheet entry with its inflated size in both ZIP headers overwritten by `claimed`.
std::string withClaimedSheetSize(std::uint32_t claimed) {
  std::string bytes = workbookWithSheetData("<row><c><v>1</v></c></row>");
  std::string name = "xl/worksheets/sheet1.xml";
  char field[4];
  // The field is little-endian, so 0xFFFFFFF0 becomes the bytes F0 FF FF FF.
  for (int i = 0; i < 4; ++i) field[i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
  // The size field sits 22 bytes into a local header (30 before the name) and 24 bytes into a
  // central directory record (46 before the name).
  for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    // Checking the signature at the fixed distance before the name tells a central directory
    // record from a local header, and skips matches of the name anywhere else.
    if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0)
      bytes.replace(at - 46 + 24, 4, field, 4);
    else if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0)
      bytes.replace(at - 30 + 22, 4, field, 4);
  }
  return bytes;
}

std::string corruptedSheetData() {
  std::string cells;
  // Two thousand varied numbers give enough compressed data for the flipped range below to fall
  // inside it.
  for (int i = 0; i < 2000; ++i) cells += "<c><v>" + std::to_string(i * 7919) + "</v></c>";
  std::string bytes = workbookWithSheetData("<row>" + cells + "</row>");
  // The first match is the local header's copy of the name, because entry data precedes the
  // central directory. Inverting the 60 bytes that follow corrupts the compressed stream.
  std::size_t sheet = bytes.find("xl/worksheets/sheet1.xml");
  // Flip bytes in the middle of the entry's compressed data, well after its local header.
  for (std::size_t i = sheet + 200; i < sheet + 260; ++i) bytes[i] = static_cast<char>(~bytes[i]);
  return bytes;
}

std::string duplicateEntryNames() {
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", "<row/>"}}, std::nullopt);
  entries.emplace_back("xl/worksheets/sheetX.xml", "<worksheet/>");
  // A second entry is added under another name and renamed in the raw bytes, giving two entries
  // named xl/worksheets/sheet1.xml. The same-length patch keeps the archive's offsets intact.
  return patched(test_support::zipArchive(entries), "sheetX.xml", "sheet1.xml");
}

std::string caseVariantEntryNames() {
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", "<row/>"}}, std::nullopt);
  // Names that differ only in case clash as parts and give unreadablePart, unlike exact
  // duplicates, which make the archive notAPackage.
  entries.emplace_back("XL/Worksheets/Sheet1.xml", "<worksheet/>");
  return test_support::zipArchive(entries);
}

struct HostileCase {
  const char* name;
  // A generator rather than bytes, so large inputs such as the 9 MiB tag are built only when their
  // case runs.
  std::function<std::string()> bytes;
  XlsxErrorKind kind;
};

class HostileInputTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, StopsWithTheExactErrorKind) {
  auto error = xlsx_test::firstError(GetParam().bytes());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, GetParam().kind) << error->description;
}

// Rows run from 1 to 1048576 and columns from A to XFD (16384), and a row without r follows the
// one before it, so a row after 1048576 is also out of range. Sizes claimed near 4 GiB, or smaller
// than what the entry inflates to, both give unreadablePart.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileInputTest,
    testing::Values(
        HostileCase{"nesting_beyond_the_cap", [] { return deeplyNested(300); },
                    XlsxErrorKind::malformedXml},
        HostileCase{"entity_expansion", billionLaughs, XlsxErrorKind::malformedXml},
        HostileCase{"unclosed_element", [] { return workbookWithSheetData("<row><c>"); },
                    XlsxErrorKind::malformedXml},
        HostileCase{"undeclared_entity",
                    [] { return workbookWithSheetData("<row><c><v>&nope;</v></c></row>"); },
                    XlsxErrorKind::malformedXml},
        HostileCase{"empty_part", [] { return workbookWithSheetPart(""); },
                    XlsxErrorKind::malformedXml},
        HostileCase{"huge_start_tag",
                    [] {
                      // 9u << 20 is 9,437,184 bytes of attribute value inside a single start tag.
                      return workbookWithSheetData(R"(<row><c r="A1" x=")" +
                                                   std::string(9u << 20, 'a') + R"("/></row>)");
                    },
                    XlsxErrorKind::malformedXml},
        HostileCase{"row_zero", [] { return workbookWithSheetData(R"(<row r="0"/>)"); },
                    XlsxErrorKind::invalidContent},
        HostileCase{"row_beyond_the_last",
                    [] { return workbookWithSheetData(R"(<row r="1048577"/>)"); },
                    XlsxErrorKind::invalidContent},
        HostileCase{"row_counted_beyond_the_last",
                    [] { return workbookWithSheetData(R"(<row r="1048576"/><row/>)"); },
                    XlsxErrorKind::invalidContent},
        HostileCase{"column_beyond_XFD",
                    [] { return workbookWithSheetData(R"(<row><c r="XFE1"/></row>)"); },
                    XlsxErrorKind::invalidContent},
        HostileCase{
            "column_of_four_letters",
            [] { return workbookWithSheetData(R"(<row><c r="AAAA1" t="s"><v>0</v></c></row>)"); },
            XlsxErrorKind::invalidContent},
        HostileCase{"column_counted_beyond_XFD", [] { return manyCellsInARow(16385); },
                    XlsxErrorKind::invalidContent},
        HostileCase{"claimed_size_of_4_GiB", [] { return withClaimedSheetSize(0xFFFFFFF0u); },
                    XlsxErrorKind::unreadablePart},
        HostileCase{"inflating_past_its_claimed_size", [] { return withClaimedSheetSize(10); },
                    XlsxErrorKind::unreadablePart},
        HostileCase{"corrupt_deflate_data", corruptedSheetData, XlsxErrorKind::unreadablePart},
        HostileCase{"duplicate_entry_names", duplicateEntryNames, XlsxErrorKind::notAPackage},
        HostileCase{"entry_names_differing_in_case_only", caseVariantEntryNames,
                    XlsxErrorKind::unreadablePart}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileInputTest, AColumnAtXFDIsStillAccepted) {
  // The exact limits, column XFD and 200 levels of nesting, must still read without any error.
  EXPECT_FALSE(xlsx_test::firstError(manyCellsInARow(16384)).has_value());
  EXPECT_FALSE(xlsx_test::firstError(deeplyNested(200)).has_value());
}

}  // namespace
