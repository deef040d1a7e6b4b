// The line lint prints for one of the parse's findings: where it is, what the app loses and
// why, quoting the workbook's own text where the finding points at a cell.
//
//   WorkbookCells cells = WorkbookCells::read(bytes);
//   for (const CatalogueFinding& finding : contents.findings)
//     out << catalogueFindingText(finding, contents, cells) << '\n';
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CatalogueContents.h"
#include "core/CatalogueFinding.h"
#include "tools/catalogue/WorkbookCells.h"

namespace ombri::tools {

std::string catalogueFindingText(const CatalogueFinding& finding, const CatalogueContents& contents,
                                 const WorkbookCells& cells);

// True when the finding's line quotes cells or sheet names, so lint reads the sheets only then.
bool quotesWorkbook(const CatalogueFinding& finding);

// "Sheet1", "Sheet2", or the empty text for the workbook.
std::string_view sheetName(CatalogueSheet sheet);

// "Sheet1 row 4, column B", "Sheet1 row 4", "Sheet1 column B" or "Sheet1".
std::string placeName(CatalogueSheet sheet, std::uint32_t row, std::uint32_t column);
// The same followed by ": ", to begin a line.
std::string placeText(CatalogueSheet sheet, std::uint32_t row, std::uint32_t column);

// The text in double quotes.
std::string inQuotes(std::string_view text);

}  // namespace ombri::tools
