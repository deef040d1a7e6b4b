// Builds ZIP packages and small XLSX workbooks in memory, so tests can write the exact XML
// parts they need (odd, broken or hostile ones included) without files on disk.
//
//   std::string bytes = zipArchive({{"a.txt", "hello"}});
//   std::string book = minimalWorkbook({{"Sheet1", R"(<row r="1"><c r="A1" t="inlineStr">
//                                        <is><t>Recipe</t></is></c></row>)"}}, std::nullopt);
#pragma once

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

}  // namespace test_support
