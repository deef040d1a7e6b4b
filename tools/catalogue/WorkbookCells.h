// The texts of a catalogue workbook's two sheets, looked up by place, so that lint can quote the
// header or field that a parse finding points at. Reads the sheets the parse used (the last
// "Sheet1" and the last "Sheet2"); a workbook it cannot read simply has no texts.
//
//   WorkbookCells cells = WorkbookCells::read(bytes);
//   if (auto text = cells.text(CatalogueSheet::recipes, 1, 3)) quote(*text);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CatalogueFinding.h"

namespace platform::xlsx {
class SharedStrings;
class Sheet;
}  // namespace platform::xlsx

namespace ombri::tools {

class WorkbookCells {
 public:
  static WorkbookCells read(std::string bytes);
  // No workbook: every lookup gives nothing.
  static WorkbookCells none();

  WorkbookCells(WorkbookCells&&) noexcept;
  WorkbookCells& operator=(WorkbookCells&&) noexcept;
  ~WorkbookCells();

  // The text of the first cell in `column` of the first row numbered `row`; nothing when there
  // is no such cell or it has no value.
  std::optional<std::string_view> text(CatalogueSheet sheet, std::uint32_t row,
                                       std::uint32_t column) const;
  // Every sheet's name in workbook order (a sheet without a name gives the empty text).
  const std::vector<std::string>& sheetNames() const { return sheetNames_; }

 private:
  struct IndexedSheet;
  WorkbookCells();
  const IndexedSheet* sheet(CatalogueSheet sheet) const;

  // Held apart so that the sheets' views into it stay put when this object moves.
  std::unique_ptr<platform::xlsx::SharedStrings> strings_;
  std::unique_ptr<IndexedSheet> recipes_;
  std::unique_ptr<IndexedSheet> options_;
  std::vector<std::string> sheetNames_;
};

}  // namespace ombri::tools
