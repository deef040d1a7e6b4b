// Helpers shared by the reader's tests: open a fixture and read one sheet of it as plain values.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/xlsx/Package.h"

namespace xlsx_test {

// One cell as the tests compare it: column letters and text (nothing without a value).
struct CellValue {
  std::string column;
  std::optional<std::string> text;
  bool operator==(const CellValue&) const = default;
};

struct RowValue {
  std::uint32_t number;
  std::vector<CellValue> cells;
  bool operator==(const RowValue&) const = default;
};

inline std::vector<RowValue> rowValues(const platform::xlsx::Sheet& sheet) {
  std::vector<RowValue> rows;
  for (const auto& row : sheet.rows()) {
    RowValue value{row.number, {}};
    for (const auto& cell : sheet.cells(row)) {
      auto text = cell.text();
      value.cells.push_back(
          {cell.columnLetters(), text ? std::optional<std::string>(*text) : std::nullopt});
    }
    rows.push_back(std::move(value));
  }
  return rows;
}

// Reads every step of the package in order and returns the first error, if any.
inline std::optional<platform::xlsx::XlsxError> firstError(std::string bytes) {
  using namespace platform::xlsx;
  auto package = Package::open(std::move(bytes));
  if (!package) return package.error();
  auto strings = package->sharedStrings();
  if (!strings) return strings.error();
  SharedStrings table = strings->value_or(SharedStrings());
  auto workbooks = package->workbooks();
  if (!workbooks) return workbooks.error();
  for (const auto& workbook : *workbooks) {
    auto sheets = package->sheets(workbook);
    if (!sheets) return sheets.error();
    for (const auto& reference : *sheets) {
      auto sheet = package->sheet(reference.path, table);
      if (!sheet) return sheet.error();
    }
  }
  return std::nullopt;
}

}  // namespace xlsx_test
