#include "core/CatalogueWorkbook.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/CustomRecipeOptionsHeader.h"
#include "core/LocaleText.h"
#include "platform/log/Log.h"
#include "platform/xlsx/Package.h"
#include "platform/xlsx/SheetRowVisitor.h"

namespace ombri {
namespace {

using platform::xlsx::Sheet;

// The header row's mapping, kept both ways: header to column as the row states it (a later
// cell with the same header wins), and column to header so that each data cell is one array
// lookup. Column 0 means "not mapped".
template <class Header, std::size_t kCount>
class ColumnMap {
 public:
  void mapHeaderRow(std::span<const Sheet::Cell> cells,
                    std::optional<Header> (*fromRawValue)(std::string_view)) {
    for (const Sheet::Cell& cell : cells) {
      const std::optional<std::string_view> text = cell.text();
      if (!text) continue;
      if (auto header = fromRawValue(trimmingWhiteSpaceAndLineBreaks(*text))) {
        columnOf_[static_cast<std::size_t>(*header)] = cell.column();
      }
    }
    rebuildHeaderOfColumn();
  }

  // The index of the header mapped to `column`; -1 when none is.
  int headerIndexAt(std::uint32_t column) const {
    return column < headerOf_.size() ? headerOf_[column] : -1;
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

// The text of the first of `cells` in `column`; nothing when there is no such cell, it has no
// value, or the column is not mapped.
std::optional<std::string_view> firstTextInColumn(std::span<const Sheet::Cell> cells,
                                                  std::uint32_t column) {
  if (column == 0) return std::nullopt;
  for (const Sheet::Cell& cell : cells) {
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

// Turns recipe-sheet rows into recipes, one row at a time, so the rows can come straight from
// the reader without a whole Sheet in memory.
class RecipeRows : public platform::xlsx::SheetRowVisitor {
 public:
  void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) override {
    if (isHeaderRow(row)) {
      columns_.mapHeaderRow(cells, &excelHeaderFromRawValue);
      return;
    }
    RecipeCells::ColumnTexts texts{};
    for (const Sheet::Cell& cell : cells) {
      const int header = columns_.headerIndexAt(cell.column());
      if (header < 0) continue;
      // Built in place: copying whole optionals through memory stalls this loop.
      if (const std::optional<std::string_view> text = cell.text())
        texts[static_cast<std::size_t>(header)].emplace(text->data(), text->size());
    }
    const std::optional<std::string_view>& name = texts[indexOf(ExcelHeader::Recipe)];
    if (name && !name->empty()) recipes_.push_back(Recipe{RecipeCells(texts)});
  }

  void reserve(std::size_t rows) { recipes_.reserve(rows); }
  std::vector<Recipe> take() { return std::move(recipes_); }

 private:
  ColumnMap<ExcelHeader, kExcelHeaderCount> columns_;
  std::vector<Recipe> recipes_;
};

class OptionRows : public platform::xlsx::SheetRowVisitor {
 public:
  void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) override {
    using enum CustomRecipeOptionsHeader;
    if (isHeaderRow(row)) {
      columns_.mapHeaderRow(cells, &customRecipeOptionsHeaderFromRawValue);
      return;
    }
    const std::optional<std::string_view> field =
        firstTextInColumn(cells, columns_.columnOf(Field));
    if (!field) return;
    const std::optional<ExcelHeader> header =
        excelHeaderFromRawValue(trimmingWhiteSpaceAndLineBreaks(*field));
    if (!header) return;
    CustomRecipeOptionList list;
    list.excelHeader = *header;
    if (auto camera = firstTextInColumn(cells, columns_.columnOf(Camera))) {
      list.orderType = orderTypeFromRawValue(trimmingWhiteSpaceAndLineBreaks(*camera));
    }
    if (auto options = firstTextInColumn(cells, columns_.columnOf(Options))) {
      list.options = splitOptions(*options);
    }
    lists_.push_back(std::move(list));
  }

  std::vector<CustomRecipeOptionList> take() { return std::move(lists_); }

 private:
  ColumnMap<CustomRecipeOptionsHeader, kCustomRecipeOptionsHeaderCount> columns_;
  std::vector<CustomRecipeOptionList> lists_;
};

// A sheet that contributes nothing is still read through, so that its failure ends the read.
class IgnoredRows : public platform::xlsx::SheetRowVisitor {
 public:
  void row(const Sheet::Row&, std::span<const Sheet::Cell>) override {}
};

void visitRows(const Sheet& sheet, platform::xlsx::SheetRowVisitor& visitor) {
  for (const Sheet::Row& row : sheet.rows()) visitor.row(row, sheet.cells(row));
}

}  // namespace

std::vector<Recipe> parseRecipeSheet(const Sheet& sheet) {
  RecipeRows rows;
  rows.reserve(sheet.rows().size());
  visitRows(sheet, rows);
  return rows.take();
}

std::vector<CustomRecipeOptionList> parseOptionsSheet(const Sheet& sheet) {
  OptionRows rows;
  visitRows(sheet, rows);
  return rows.take();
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
      contents.failure = sheets.error().description;
      return;
    }
    for (const platform::xlsx::SheetReference& reference : *sheets) {
      // A sheet replaces its list only once it has been read through without error.
      RecipeRows recipes;
      OptionRows options;
      IgnoredRows ignored;
      platform::xlsx::SheetRowVisitor* visitor = &ignored;
      if (reference.name == "Sheet1") visitor = &recipes;
      if (reference.name == "Sheet2") visitor = &options;
      auto read = package.visitSheet(reference.path, strings, *visitor);
      if (!read) {
        platform::log::write(read.error().description);
        contents.failure = read.error().description;
        return;
      }
      if (visitor == &recipes) {
        contents.recipes = recipes.take();
        contents.hasRecipeSheet = true;
      }
      if (visitor == &options) contents.options = options.take();
    }
  }
}

}  // namespace

namespace {

CatalogueContents unreadable(std::string description) {
  platform::log::write(description);
  CatalogueContents contents;
  contents.failure = std::move(description);
  return contents;
}

}  // namespace

CatalogueContents parseCatalogueWorkbook(std::string bytes) {
  constexpr std::string_view kUnreadable = "XLSX file is corrupted or does not exist";
  // No bytes means no stored workbook; a ZIP reader may take them for an empty archive.
  if (bytes.empty()) return unreadable(std::string(kUnreadable));
  auto package = platform::xlsx::Package::open(std::move(bytes));
  if (!package) return unreadable(std::string(kUnreadable));
  auto strings = package->sharedStrings();
  if (!strings) return unreadable(strings.error().description);
  // A workbook without a shared-string table is valid: its cells hold their own texts.
  const platform::xlsx::SharedStrings noStrings;
  const platform::xlsx::SharedStrings& table = strings->has_value() ? **strings : noStrings;
  auto workbooks = package->workbooks();
  if (!workbooks) return unreadable(workbooks.error().description);
  CatalogueContents contents;
  readSheets(*package, *workbooks, table, contents);
  return contents;
}

}  // namespace ombri
