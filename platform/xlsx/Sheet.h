// A worksheet read into memory: its rows in document order, each with a 1-based row number and
// its cells in row order. Compact by design (a 100,000-row catalogue must fit comfortably):
// cells are stored flat, and their texts point into the sheet's own storage or into the
// SharedStrings table the sheet was read with, which must outlive the sheet.
//
//   for (const Sheet::Row& row : sheet.rows())
//     for (const Sheet::Cell& cell : sheet.cells(row))
//       if (auto text = cell.text()) use(cell.columnLetters(), *text);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xlsx {

class Sheet {
 public:
  class Cell {
   public:
    Cell(std::uint32_t column, std::optional<std::string_view> text)
        : data_(text ? text->data() : nullptr),
          size_(text ? static_cast<std::uint32_t>(text->size()) : 0),
          column_(column) {
      // A view of an empty string may carry a null pointer; any non-null one marks a value.
      if (text && data_ == nullptr) data_ = "";
    }

    // 1-based column number: A = 1, Z = 26, AA = 27.
    std::uint32_t column() const { return column_; }
    // The column reference in letters ("A", "AB").
    std::string columnLetters() const;
    // The cell's text as the reader delivers it; nothing when the cell has no value.
    std::optional<std::string_view> text() const {
      if (data_ == nullptr) return std::nullopt;
      return std::string_view(data_, size_);
    }

   private:
    const char* data_;  // nullptr when the cell has no value
    std::uint32_t size_;
    std::uint32_t column_;
  };

  struct Row {
    std::uint32_t number;  // 1-based
    std::uint32_t firstCell;
    std::uint32_t cellCount;
  };

  std::span<const Row> rows() const { return rows_; }
  std::span<const Cell> cells(const Row& row) const;

  // Building, used by the reader.
  void beginRow(std::uint32_t number);
  void appendCell(std::uint32_t column, std::optional<std::string_view> text) {
    if (rows_.empty()) return;  // a cell belongs to a row; the reader never calls this before one
    cells_.emplace_back(column, text);
    ++rows_.back().cellCount;
  }
  // Copies `text` into the sheet's own storage and returns a view that lives as long as the sheet
  // (or until clear()).
  std::string_view keep(std::string_view text);
  // Removes every row, keeping storage for reuse; views from keep() become invalid.
  void clear();

 private:
  // Texts kept by keep() live in large blocks that never move, so cells can point into them
  // without one heap allocation per cell. A sheet is move-only for the same reason.
  std::vector<Row> rows_;
  std::vector<Cell> cells_;
  std::vector<std::unique_ptr<char[]>> textBlocks_;
  char* textBlockStart_ = nullptr;  // the block being filled, of kTextBlockBytes
  std::size_t textBlockFree_ = 0;
  char* textBlockNext_ = nullptr;
};

// "A" -> 1, "AB" -> 28; 0 for text that is not 1 to 3 upper-case letters within XFD.
std::uint32_t columnNumber(std::string_view letters);
// 1 -> "A", 28 -> "AB".
std::string columnLetters(std::uint32_t column);

}  // namespace platform::xlsx
