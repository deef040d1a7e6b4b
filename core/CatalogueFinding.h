// One thing the catalogue parse dropped, ignored or refused, and where: kept by the parse as it
// reads (numbers and a kind only, so a clean read costs nothing) and put into words only by
// whoever prints it, such as `ombri-catalogue lint`.
//
//   for (const CatalogueFinding& finding : parseCatalogueWorkbook(bytes).findings)
//     if (finding.kind == CatalogueFindingKind::rowWithoutKey) note(finding.sheet, finding.row);
#pragma once

#include <cstdint>

namespace ombri {

// The part of the workbook a finding is about.
enum class CatalogueSheet : std::uint8_t {
  workbook,  // the package as a whole, or a sheet that is neither of the two below
  recipes,   // the sheet named "Sheet1"
  options,   // the sheet named "Sheet2"
};

// What was found. The set is stable: tools and tests name these kinds, so a kind is only ever
// added, never renamed or given another meaning. `row` and `column` are 0 where they do not
// apply; `detail` is 0 unless the kind says otherwise.
enum class CatalogueFindingKind : std::uint8_t {
  // The workbook as a whole; the reader's description is CatalogueContents::failure.
  notAWorkbook,        // the bytes are not an XLSX package: nothing is read
  unreadableWorkbook,  // its shared strings or its workbook list cannot be read: nothing is read
  readStopped,         // a sheet list or the sheet `sheet` cannot be read: the read ends there,
                       // keeping the lists of the sheets read through before it
  overTextCap,         // the texts passed the cap of `detail` bytes at `sheet` `row`: the
                       // workbook is refused whole, and this is its only finding
  missingSheet,        // no sheet of that name was read: its list is empty
  repeatedSheet,       // a second sheet of that name replaced the first one's list (and findings)

  // The header row (row 1).
  unknownHeader,   // a header cell whose trimmed text names no column: its column is not read
  repeatedHeader,  // a header named again in the same row: its earlier column, `detail`, is not
                   // read

  // Data rows.
  unmappedCells,     // `detail` cells with text in `column`, which no header maps (row 0)
  rowWithoutKey,     // a row with text but nothing in its "Recipe" (or "Field") cell: dropped
  keyColumnMissing,  // no "Recipe" (or "Field") header: `detail` rows with text dropped (row 0)
  unknownField,      // an option row whose "Field" names no column: dropped
  unknownCamera,     // an option row's "Camera" is no generation: its list applies to all of them

  // The parse keeps at most kMaxCatalogueFindings; this last one counts the `detail` more.
  moreFindings,
};

struct CatalogueFinding {
  CatalogueFindingKind kind;
  CatalogueSheet sheet = CatalogueSheet::workbook;
  std::uint32_t row = 0;     // 1-based sheet row number
  std::uint32_t column = 0;  // 1-based column number (A = 1)
  std::uint64_t detail = 0;

  bool operator==(const CatalogueFinding&) const = default;
};

// A hostile sheet could otherwise make one finding per row; real catalogues stay far below.
constexpr std::uint32_t kMaxCatalogueFindings = 10'000;

}  // namespace ombri
