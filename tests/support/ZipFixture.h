// Builds ZIP packages and small XLSX workbooks in memory, so tests can write the exact XML
// parts they need (odd, broken or hostile ones included) without files on disk.
//
//   std::string bytes = zipArchive({{"a.txt", "hello"}});
//   std::string book = minimalWorkbook({{"Sheet1", R"(<row r="1"><c r="A1" t="inlineStr">
//                                        <is><t>Recipe</t></is></c></row>)"}}, std::nullopt);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// One part of a package: its name inside the archive and its bytes.
using ZipEntry = std::pair<std::string, std::string>;

// A ZIP archive holding `entries` in order, each deflated. Names are taken as given (a test may
// write names with ".." or a leading "/" on purpose) but must be distinct. Aborts the test
// program if libzip fails, which only a broken fixture can cause.
std::string zipArchive(const std::vector<ZipEntry>& entries);

// The parts of a minimal workbook: [Content_Types].xml, _rels/.rels, xl/workbook.xml,
// xl/_rels/workbook.xml.rels, xl/worksheets/sheet<N>.xml per sheet (name, inner XML of
// <sheetData>) and, when given, xl/sharedStrings.xml with `sharedStringsXml` as its whole text.
std::vector<ZipEntry> minimalWorkbookEntries(
    const std::vector<std::pair<std::string, std::string>>& sheets,
    const std::optional<std::string>& sharedStringsXml);

// zipArchive(minimalWorkbookEntries(sheets, sharedStringsXml)).
std::string minimalWorkbook(const std::vector<std::pair<std::string, std::string>>& sheets,
                            const std::optional<std::string>& sharedStringsXml);

// A complete <sst> part holding one plain <si><t> per text (texts are XML-escaped).
std::string sharedStringsPart(const std::vector<std::string>& texts);

// `text` with &, <, >, " and ' replaced by their XML entities.
std::string xmlEscaped(const std::string& text);

// One entry of a hand-written archive: every header field as the test sets it, lies included.
// The local header and the central directory say the same. Start from storedRecord or
// deflatedRecord and change what the test is about.
struct ZipRecord {
  std::string name;
  std::string data;                    // the bytes as stored: deflated already for method 8
  std::uint16_t method = 0;            // 0 stored, 8 deflate, or any other number
  std::uint16_t flags = 0;             // general purpose bits: 1 is "encrypted"
  std::uint32_t crc = 0;               // declared CRC-32 of the uncompressed data
  std::uint32_t uncompressedSize = 0;  // declared
  std::uint8_t system = 3;             // the system that wrote it: 3 is Unix
  std::uint32_t externalAttributes = 0100644u << 16;  // Unix mode in the high half
};

// A stored record of `data`, its CRC-32 and sizes true; a regular file unless `name` ends in "/".
ZipRecord storedRecord(const std::string& name, const std::string& data);
// A deflated record of `plain`, its CRC-32 and sizes true.
ZipRecord deflatedRecord(const std::string& name, const std::string& plain);

// The bytes of an archive written field by field from `records`, for forms libzip will not
// write. With `declaredCount`, the end records (in their ZIP64 form) claim that many entries
// whatever the directory holds.
std::string handWrittenZip(const std::vector<ZipRecord>& records,
                           std::optional<std::uint64_t> declaredCount = std::nullopt);

// `plain` as a raw deflate stream (no header), as a ZIP entry stores it.
std::string rawDeflate(const std::string& plain);

// The CRC-32 of `bytes`, as ZIP computes it.
std::uint32_t crc32Of(const std::string& bytes);

}  // namespace test_support
