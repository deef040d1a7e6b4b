/*
 * Turns each finding from the catalogue parse into one readable line. catalogueFindingText writes
 * workbook-wide findings itself; for a finding inside a sheet it writes the place, such as "Sheet1
 * row 4, column B: ", and sheetFindingText supplies the rest. Several lines quote the cell's own
 * trimmed text through WorkbookCells. For unknown headers, fields and sheet names, they compare
 * case-folded text against the known names to point out a letter-case slip. quotesWorkbook lists
 * the kinds whose lines read cells or sheet names. Failure kinds reuse the reader's description
 * with any final full stop removed.
 */
#include "tools/catalogue/CatalogueFindingText.h"

#include <optional>
#include <span>

#include "core/CustomRecipeOptionsHeader.h"
#include "core/ExcelHeader.h"
#include "core/LocaleText.h"
#include "core/OrderType.h"
#include "platform/xlsx/Sheet.h"

namespace ombri::tools {
namespace {

using platform::xlsx::columnLetters;
using Kind = CatalogueFindingKind;

// "1 cell", "2 cells".
std::string counted(std::uint64_t count, std::string_view noun) {
  // An s is added for every count but 1, so a count of 0 reads "0 cells".
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// The raw value that `text` matches when letter case is ignored, if any: the likely slip behind
// a header or field the parse does not know.
template <class Header, std::size_t kCount>
std::optional<std::string_view> caseInsensitiveMatch(std::string_view text,
                                                     std::span<const Header, kCount> headers) {
  // Both sides are folded with the root locale's rules. The first match in the list's order is
  // returned as the known raw value, not as the input text.
  const LocaleText& rules = LocaleText::root();
  const std::string folded = rules.caseFolded(text);
  for (Header header : headers) {
    if (rules.caseFolded(rawValue(header)) == folded) return rawValue(header);
  }
  return std::nullopt;
}

std::optional<std::string_view> nearHeader(CatalogueSheet sheet, std::string_view text) {
  // Headers on the options sheet are checked against the options-sheet headers; every other sheet
  // is checked against the catalogue's column headers.
  if (sheet == CatalogueSheet::options)
    return caseInsensitiveMatch(text, allCustomRecipeOptionsHeaders());
  return caseInsensitiveMatch(text, allExcelHeaders());
}

// The quoted, trimmed text of the cell a finding points at; the empty text when it has none.
std::string quotedCell(const CatalogueFinding& finding, const WorkbookCells& cells) {
  // A cell with no text is quoted as "" rather than left out.
  const std::optional<std::string_view> text =
      cells.text(finding.sheet, finding.row, finding.column);
  return inQuotes(trimmingWhiteSpaceAndLineBreaks(text.value_or("")));
}

std::string unknownHeaderText(const CatalogueFinding& finding, const WorkbookCells& cells) {
  const std::string_view text = trimmingWhiteSpaceAndLineBreaks(
      cells.text(finding.sheet, finding.row, finding.column).value_or(""));
  // The trimmed text is compared, so surrounding spaces or line breaks do not hide a case-only
  // difference.
  const std::optional<std::string_view> near = nearHeader(finding.sheet, text);
  return "header " + inQuotes(text) + " ignored: " +
         (near ? "letter case differs from " + inQuotes(*near) : "not a known column");
}

std::string unknownFieldText(const CatalogueFinding& finding, const WorkbookCells& cells) {
  const std::string_view text = trimmingWhiteSpaceAndLineBreaks(
      cells.text(finding.sheet, finding.row, finding.column).value_or(""));
  // A field names a catalogue column, so it is matched against the catalogue headers rather than
  // the options-sheet headers.
  const std::optional<std::string_view> near = caseInsensitiveMatch(text, allExcelHeaders());
  return "option row dropped: field " + inQuotes(text) +
         (near ? " differs in letter case from " + inQuotes(*near) : " is not a catalogue column");
}

std::string unknownCameraText(const CatalogueFinding& finding, const WorkbookCells& cells) {
  std::string generations;
  // The known order types are quoted and joined with ", ", with no separator before the first.
  for (OrderType orderType : allOrderTypes()) {
    generations += (generations.empty() ? "" : ", ") + inQuotes(rawValue(orderType));
  }
  return "camera " + quotedCell(finding, cells) + " ignored: not one of " + generations +
         "; the list applies to every generation";
}

// A sheet whose name differs only in letter case or spaces is the likely slip.
std::string missingSheetText(const CatalogueFinding& finding, const WorkbookCells& cells) {
  const std::string_view wanted = sheetName(finding.sheet);
  std::string line = "no sheet named " + inQuotes(wanted) + ": " +
                     (finding.sheet == CatalogueSheet::recipes ? "the app shows no recipes"
                                                               : "the app has no option lists");
  const LocaleText& rules = LocaleText::root();
  for (const std::string& name : cells.sheetNames()) {
    // Only the sheet's own name is trimmed before folding. Each sheet that matches adds its own
    // note, so a workbook with two near names gets two notes.
    if (rules.caseFolded(trimmingWhiteSpaceAndLineBreaks(name)) == rules.caseFolded(wanted)) {
      line += " (sheet " + inQuotes(name) + " does not count: names must match exactly)";
    }
  }
  return line;
}

std::string keyText(CatalogueSheet sheet) {
  return sheet == CatalogueSheet::options ? "\"Field\"" : "\"Recipe\"";
}

std::string rowNoun(CatalogueSheet sheet) {
  return sheet == CatalogueSheet::options ? "option row" : "row";
}

// The line after its place, for the findings within a sheet.
std::string sheetFindingText(const CatalogueFinding& finding, const WorkbookCells& cells) {
  switch (finding.kind) {
    case Kind::unknownHeader:
      return unknownHeaderText(finding, cells);
    case Kind::repeatedHeader: {
      // detail holds the earlier column's number, shown as letters. The line names that earlier
      // column as the one ignored.
      const std::string earlier = columnLetters(static_cast<std::uint32_t>(finding.detail));
      return "header " + quotedCell(finding, cells) + " repeats column " + earlier + "; column " +
             earlier + " is ignored";
    }
    case Kind::unmappedCells:
      // Here detail is the number of cells under the unknown header.
      return counted(finding.detail, "cell") + " ignored: the column has no known header";
    case Kind::rowWithoutKey:
      return finding.sheet == CatalogueSheet::options ? "option row dropped: no \"Field\""
                                                      : "row dropped: no name in \"Recipe\"";
    case Kind::keyColumnMissing:
      // detail counts the dropped rows; for example, 3 on the options sheet gives: no "Field"
      // header: 3 option rows dropped.
      return "no " + keyText(finding.sheet) +
             " header: " + counted(finding.detail, rowNoun(finding.sheet)) + " dropped";
    case Kind::unknownField:
      return unknownFieldText(finding, cells);
    case Kind::unknownCamera:
      return unknownCameraText(finding, cells);
    // A kind with no text of its own leaves only the place prefix written by catalogueFindingText.
    default:
      return "";
  }
}

// The reader's description, without its full stop, to go before ": the app ...".
std::string failureText(const CatalogueContents& contents) {
  // Only one trailing full stop is removed, so the text reads on before ": the app ...". When the
  // reader gave no description, a fixed one is used.
  std::string text = contents.failure.value_or("the workbook cannot be read");
  if (text.ends_with('.')) text.pop_back();
  return text;
}

}  // namespace

// The workbook breaks out of the switch to the empty name, so a place built for it has no sheet
// part.
std::string_view sheetName(CatalogueSheet sheet) {
  switch (sheet) {
    case CatalogueSheet::recipes:
      return "Sheet1";
    case CatalogueSheet::options:
      return "Sheet2";
    case CatalogueSheet::workbook:
      break;
  }
  return "";
}

// A row or column of 0 is left out, and the comma appears only when a row comes before the column.
// With both set, this gives the form "Sheet1 row 4, column B".
std::string placeName(CatalogueSheet sheet, std::uint32_t row, std::uint32_t column) {
  std::string text(sheetName(sheet));
  if (row != 0) text += " row " + std::to_string(row);
  if (column != 0) text += std::string(row != 0 ? "," : "") + " column " + columnLetters(column);
  return text;
}

std::string placeText(CatalogueSheet sheet, std::uint32_t row, std::uint32_t column) {
  return placeName(sheet, row, column) + ": ";
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool quotesWorkbook(const CatalogueFinding& finding) {
  switch (finding.kind) {
    case Kind::unknownHeader:
    case Kind::repeatedHeader:
    case Kind::unknownField:
    case Kind::unknownCamera:
    case Kind::missingSheet:
      return true;
    default:
      return false;
  }
}

// Workbook-wide kinds build their own lines. readStopped adds the sheet's name only when it points
// at a sheet, and overTextCap names the row but not the column.
std::string catalogueFindingText(const CatalogueFinding& finding, const CatalogueContents& contents,
                                 const WorkbookCells& cells) {
  switch (finding.kind) {
    case Kind::notAWorkbook:
      return "not an XLSX workbook: the app shows no recipes and no option lists";
    case Kind::unreadableWorkbook:
      return failureText(contents) + ": the app reads nothing";
    case Kind::readStopped:
      return (finding.sheet == CatalogueSheet::workbook ? "" : placeText(finding.sheet, 0, 0)) +
             failureText(contents) + ": the app reads no further";
    case Kind::overTextCap:
      return failureText(contents) + ", passed at " + placeName(finding.sheet, finding.row, 0) +
             ": the app reads nothing";
    case Kind::missingSheet:
      return missingSheetText(finding, cells);
    case Kind::repeatedSheet:
      return "two sheets are named " + inQuotes(sheetName(finding.sheet)) +
             ": the app reads only the later one";
    case Kind::moreFindings:
      // For example, a detail of 5 gives "and 5 more findings not listed".
      return "and " + counted(finding.detail, "more finding") + " not listed";
    default:
      // Every other kind lies inside a sheet, so its line starts with the place and goes on with
      // sheetFindingText.
      return placeText(finding.sheet, finding.row, finding.column) +
             sheetFindingText(finding, cells);
  }
}

}  // namespace ombri::tools
