#include "core/CatalogueWorkbook.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "core/CustomRecipeOptionsHeader.h"
#include "core/LocaleText.h"
#include "platform/log/Log.h"
#include "platform/xlsx/Package.h"

namespace ombri {
namespace {

using platform::xlsx::Sheet;

// The header row's mapping, kept both ways: header to column as the row states it (a later
// cell with the same header wins), and column to header so that each data cell is one array
// lookup. Column 0 means "not mapped".
template <class Header, std::size_t kCount>
class ColumnMap {
 public:
  void mapHeaderRow(const Sheet& sheet, const Sheet::Row& row,
                    std::optional<Header> (*fromRawValue)(std::string_view)) {
    for (const Sheet::Cell& cell : sheet.cells(row)) {
      const std::optional<std::string_view> text = cell.text();
      if (!text) continue;
      if (auto header = fromRawValue(trimmingWhiteSpaceAndLineBreaks(*text))) {
        columnOf_[static_cast<std::size_t>(*header)] = cell.column();
      }
    }
    rebuildHeaderOfColumn();
  }

  std::optional<Header> headerAt(std::uint32_t column) const {
    if (column >= headerOf_.size() || headerOf_[column] < 0) return std::nullopt;
    return static_cast<Header>(headerOf_[column]);
  }

  std::uint32_t columnOf(Header header) const {
    return columnOf_[static_cast<std::size_t>(header)];
  }

 private:
  void rebuildHeaderOfColumn() {
    std::uint32_t lastColumn = 0;
    for (std::uint32_t column : columnOf_) lastColumn = std::max(lastColumn, column);
    headerOf_.assign(lastColumn + 1, -1);
    // Where two headers claim one column (only a repeated header row can do that), the
    // first in declared order keeps it.
    for (std::size_t index = kCount; index-- > 0;) {
      if (columnOf_[index] != 0) headerOf_[columnOf_[index]] = static_cast<std::int8_t>(index);
    }
  }

  std::array<std::uint32_t, kCount> columnOf_{};
  std::vector<std::int8_t> headerOf_;
};

bool isHeaderRow(const Sheet::Row& row) { return row.number == 1; }

// The text of the first cell of `row` in `column`; nothing when there is no such cell, it has
// no value, or the column is not mapped.
std::optional<std::string_view> firstTextInColumn(const Sheet& sheet, const Sheet::Row& row,
                                                  std::uint32_t column) {
  if (column == 0) return std::nullopt;
  for (const Sheet::Cell& cell : sheet.cells(row)) {
    if (cell.column() == column) return cell.text();
  }
  return std::nullopt;
}

std::string_view trimmingSpacesAndTabs(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::vector<std::string> splitOptions(std::string_view text) {
  std::vector<std::string> options;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text.find(',', begin);
    options.emplace_back(trimmingSpacesAndTabs(text.substr(begin, comma - begin)));
    if (comma == std::string_view::npos) return options;
    begin = comma + 1;
  }
}

}  // namespace

std::vector<Recipe> parseRecipeSheet(const Sheet& sheet) {
  ColumnMap<ExcelHeader, kExcelHeaderCount> columns;
  std::vector<Recipe> recipes;
  recipes.reserve(sheet.rows().size());
  // Cells are gathered in one reused buffer and copied out, so each kept recipe holds its
  // texts in storage of exactly their size.
  Recipe row;
  for (const Sheet::Row& sheetRow : sheet.rows()) {
    if (isHeaderRow(sheetRow)) {
      columns.mapHeaderRow(sheet, sheetRow, &excelHeaderFromRawValue);
      continue;
    }
    row.dict.clear();
    for (const Sheet::Cell& cell : sheet.cells(sheetRow)) {
      const std::optional<ExcelHeader> header = columns.headerAt(cell.column());
      const std::optional<std::string_view> text = cell.text();
      if (header && text) row.dict.set(*header, *text);
    }
    const std::optional<std::string_view> name = row.dict.value(ExcelHeader::Recipe);
    if (name && !name->empty()) recipes.push_back(row);
  }
  return recipes;
}

std::vector<CustomRecipeOptionList> parseOptionsSheet(const Sheet& sheet) {
  using enum CustomRecipeOptionsHeader;
  ColumnMap<CustomRecipeOptionsHeader, kCustomRecipeOptionsHeaderCount> columns;
  std::vector<CustomRecipeOptionList> lists;
  for (const Sheet::Row& row : sheet.rows()) {
    if (isHeaderRow(row)) {
      columns.mapHeaderRow(sheet, row, &customRecipeOptionsHeaderFromRawValue);
      continue;
    }
    const std::optional<std::string_view> field =
        firstTextInColumn(sheet, row, columns.columnOf(Field));
    if (!field) continue;
    const std::optional<ExcelHeader> header =
        excelHeaderFromRawValue(trimmingWhiteSpaceAndLineBreaks(*field));
    if (!header) continue;
    CustomRecipeOptionList list;
    list.excelHeader = *header;
    if (auto camera = firstTextInColumn(sheet, row, columns.columnOf(Camera))) {
      list.orderType = orderTypeFromRawValue(trimmingWhiteSpaceAndLineBreaks(*camera));
    }
    if (auto options = firstTextInColumn(sheet, row, columns.columnOf(Options))) {
      list.options = splitOptions(*options);
    }
    lists.push_back(std::move(list));
  }
  return lists;
}

namespace {

// Reads every sheet of every workbook, keeping what "Sheet1" and "Sheet2" give. Stops at the
// first failure, keeping what was gathered before it.
void readSheets(const platform::xlsx::Package& package,
                const std::vector<platform::xlsx::WorkbookReference>& workbooks,
                const platform::xlsx::SharedStrings& strings, CatalogueContents& contents) {
  for (const platform::xlsx::WorkbookReference& workbook : workbooks) {
    auto sheets = package.sheets(workbook);
    if (!sheets) {
      platform::log::write(sheets.error().description);
      return;
    }
    for (const platform::xlsx::SheetReference& reference : *sheets) {
      auto sheet = package.sheet(reference.path, strings);
      if (!sheet) {
        platform::log::write(sheet.error().description);
        return;
      }
      if (reference.name == "Sheet1") contents.recipes = parseRecipeSheet(*sheet);
      if (reference.name == "Sheet2") contents.options = parseOptionsSheet(*sheet);
    }
  }
}

}  // namespace

CatalogueContents parseCatalogueWorkbook(std::string bytes) {
  constexpr std::string_view kUnreadable = "XLSX file is corrupted or does not exist";
  // No bytes means no stored workbook; a ZIP reader may take them for an empty archive.
  if (bytes.empty()) {
    platform::log::write(kUnreadable);
    return {};
  }
  auto package = platform::xlsx::Package::open(std::move(bytes));
  if (!package) {
    platform::log::write(kUnreadable);
    return {};
  }
  auto strings = package->sharedStrings();
  if (!strings) {
    platform::log::write(strings.error().description);
    return {};
  }
  // A workbook without a shared-string table is valid: its cells hold their own texts.
  const platform::xlsx::SharedStrings noStrings;
  const platform::xlsx::SharedStrings& table = strings->has_value() ? **strings : noStrings;
  auto workbooks = package->workbooks();
  if (!workbooks) {
    platform::log::write(workbooks.error().description);
    return {};
  }
  CatalogueContents contents;
  readSheets(*package, *workbooks, table, contents);
  return contents;
}

}  // namespace ombri
