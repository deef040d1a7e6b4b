/*
 * Opens the workbook package again, apart from the parse, to keep the sheets named "Sheet1" and
 * "Sheet2", each with an index from row number to position, along with every sheet's name. Shared
 * strings load first into heap storage that the sheets are then read against. Any failure returns
 * what was gathered so far, so lookups on a sheet not yet read give nothing.
 */
#include "tools/catalogue/WorkbookCells.h"

#include <utility>

#include "platform/xlsx/Package.h"

namespace ombri::tools {

using platform::xlsx::Sheet;

struct WorkbookCells::IndexedSheet {
  Sheet sheet;
  // Only the first row carrying a given number is indexed.
  std::map<std::uint32_t, std::size_t> firstRowNumbered;  // row number -> index in sheet.rows()
};

// The strings are allocated even for none(), so read() can always assign into them.
WorkbookCells::WorkbookCells() : strings_(std::make_unique<platform::xlsx::SharedStrings>()) {}
WorkbookCells::WorkbookCells(WorkbookCells&&) noexcept = default;
WorkbookCells& WorkbookCells::operator=(WorkbookCells&&) noexcept = default;
WorkbookCells::~WorkbookCells() = default;

WorkbookCells WorkbookCells::none() { return WorkbookCells(); }

WorkbookCells WorkbookCells::read(std::string bytes) {
  WorkbookCells cells;
  auto package = platform::xlsx::Package::open(std::move(bytes));
  if (!package) return cells;
  auto strings = package->sharedStrings();
  if (!strings) return cells;
  // A package without shared strings keeps the empty table.
  if (strings->has_value()) *cells.strings_ = std::move(**strings);
  auto workbooks = package->workbooks();
  if (!workbooks) return cells;
  for (const platform::xlsx::WorkbookReference& workbook : *workbooks) {
    auto sheets = package->sheets(workbook);
    if (!sheets) return cells;
    for (const platform::xlsx::SheetReference& reference : *sheets) {
      // Every sheet is named here before the slot test, whether its cells are read or not.
      cells.sheetNames_.push_back(reference.name.value_or(""));
      // A later sheet with the same name replaces the earlier one in its slot, so the last one
      // wins.
      std::unique_ptr<IndexedSheet>* slot = reference.name == "Sheet1"   ? &cells.recipes_
                                            : reference.name == "Sheet2" ? &cells.options_
                                                                         : nullptr;
      if (slot == nullptr) continue;
      auto sheet = package->sheet(reference.path, *cells.strings_);
      if (!sheet) return cells;
      auto indexed = std::make_unique<IndexedSheet>(IndexedSheet{std::move(*sheet), {}});
      const auto rows = indexed->sheet.rows();
      // Rows numbered 2, 2, 5 give {2 → 0, 5 → 2}: a repeated number keeps its first position.
      for (std::size_t index = 0; index < rows.size(); ++index)
        indexed->firstRowNumbered.try_emplace(rows[index].number, index);
      *slot = std::move(indexed);
    }
  }
  return cells;
}

const WorkbookCells::IndexedSheet* WorkbookCells::sheet(CatalogueSheet sheet) const {
  if (sheet == CatalogueSheet::recipes) return recipes_.get();
  if (sheet == CatalogueSheet::options) return options_.get();
  return nullptr;
}

std::optional<std::string_view> WorkbookCells::text(CatalogueSheet which, std::uint32_t row,
                                                    std::uint32_t column) const {
  const IndexedSheet* indexed = sheet(which);
  if (indexed == nullptr) return std::nullopt;
  const auto found = indexed->firstRowNumbered.find(row);
  if (found == indexed->firstRowNumbered.end()) return std::nullopt;
  // Returns the first cell of that row whose column matches; a row without it gives nothing.
  for (const Sheet::Cell& cell : indexed->sheet.cells(indexed->sheet.rows()[found->second])) {
    if (cell.column() == column) return cell.text();
  }
  return std::nullopt;
}

}  // namespace ombri::tools
