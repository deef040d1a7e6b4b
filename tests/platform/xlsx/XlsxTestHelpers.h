// Helpers shared by the reader's tests: open a fixture and read one sheet of it as plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// `utf8` in UTF-16, little-endian, after a byte order mark: a part in that form goes through
// expat rather than our scanner. `utf8` must be valid UTF-8.
inline std::string utf16LittleEndian(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  auto unit = [&out](std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
  };
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
      code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    at += length;
    if (code < 0x10000) {
      unit(code);
    } else {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return out;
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
