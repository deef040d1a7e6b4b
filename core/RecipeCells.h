// A recipe's cells: a compact map from catalogue column to text. A catalogue may hold 100,000
// recipes, so the present texts live back to back in one string with one end offset per column
// and a presence mask, instead of a node-based map. An absent column and an empty text differ.
//
//   RecipeCells cells;
//   cells.set(ExcelHeader::Recipe, "Kodak Gold");
//   if (auto name = cells.value(ExcelHeader::Recipe)) show(*name);
//   cells.forEach([](ExcelHeader header, std::string_view text) { ... });
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ExcelHeader.h"

namespace ombri {

class RecipeCells {
 public:
  // One optional text per column, in declared column order.
  using ColumnTexts = std::array<std::optional<std::string_view>, kExcelHeaderCount>;

  RecipeCells() = default;
  // The cells holding `texts` (nothing: the column is absent), built in one pass.
  explicit RecipeCells(const ColumnTexts& texts);

  // The column's text; nothing when the column is absent. The view is valid until the next
  // change to these cells.
  std::optional<std::string_view> value(ExcelHeader header) const;
  bool contains(ExcelHeader header) const;
  // Sets the column's text, adding the column when absent. `text` may view these cells.
  void set(ExcelHeader header, std::string_view text);
  // Makes the column absent.
  void erase(ExcelHeader header);
  bool empty() const { return present_ == 0; }
  // Number of present columns.
  std::size_t size() const;
  // Makes every column absent, keeping the storage for reuse.
  void clear();

  // Calls `visit(header, text)` for each present column in declared column order.
  template <class Visitor>
  void forEach(Visitor&& visit) const {
    for (std::size_t index = 0; index < kExcelHeaderCount; ++index) {
      if (present_ & (std::uint64_t{1} << index)) {
        visit(static_cast<ExcelHeader>(index), textAt(index));
      }
    }
  }

  bool operator==(const RecipeCells& other) const = default;
  std::size_t hash() const;

 private:
  std::size_t beginOf(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
  std::string_view textAt(std::size_t index) const;
  // Replaces the bytes of column `index` with `text`, shifting the later offsets.
  void replaceAt(std::size_t index, std::string_view text);

  std::string texts_;                                    // present texts in column order
  std::array<std::uint32_t, kExcelHeaderCount> ends_{};  // end offset of each column in texts_
  std::uint64_t present_ = 0;                            // bit i: column i is present
};

}  // namespace ombri

template <>
struct std::hash<ombri::RecipeCells> {
  std::size_t operator()(const ombri::RecipeCells& cells) const { return cells.hash(); }
};
