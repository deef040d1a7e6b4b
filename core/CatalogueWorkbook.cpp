#include "core/CatalogueWorkbook.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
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

// What is left of a parse's cap. Once something does not fit, nothing more does: the parse is
// refused whole.
class TextBudget {
 public:
  explicit TextBudget(std::uint64_t capBytes) : leftBytes_(capBytes) {}
  // Takes `bytes` from what is left; false, taking nothing, when they do not fit.
  bool spend(std::uint64_t bytes) {
    if (exceeded_ || bytes > leftBytes_) {
      exceeded_ = true;
      return false;
    }
    leftBytes_ -= bytes;
    return true;
  }
  bool exceeded() const { return exceeded_; }

 private:
  std::uint64_t leftBytes_;
  bool exceeded_ = false;
};

// The parse of a sheet handed in whole: the caller already holds its texts.
constexpr std::uint64_t kUncappedBytes = UINT64_MAX;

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

// What the option list split from `text` holds, counted before it is split: an option cell of
// commas alone would give a string object per comma.
std::uint64_t optionBytes(std::string_view text) {
  const auto pieces = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), ',')) + 1;
  return text.size() + pieces * sizeof(std::string);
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
  explicit RecipeRows(TextBudget& budget) : budget_(budget) {}

  void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) override {
    if (isHeaderRow(row)) {
      columns_.mapHeaderRow(cells, &excelHeaderFromRawValue);
      return;
    }
    RecipeCells::ColumnTexts texts{};
    // Counted before the recipe copies its texts, as a row may name long shared strings many
    // times (a column given twice counts twice, which errs on the safe side).
    std::uint64_t bytes = sizeof(Recipe);
    for (const Sheet::Cell& cell : cells) {
      const int header = columns_.headerIndexAt(cell.column());
      if (header < 0) continue;
      // Built in place: copying whole optionals through memory stalls this loop.
      if (const std::optional<std::string_view> text = cell.text()) {
        texts[static_cast<std::size_t>(header)].emplace(text->data(), text->size());
        bytes += text->size();
      }
    }
    const std::optional<std::string_view>& name = texts[indexOf(ExcelHeader::Recipe)];
    if (name && !name->empty() && budget_.spend(bytes))
      recipes_.push_back(Recipe{RecipeCells(texts)});
  }

  void reserve(std::size_t rows) { recipes_.reserve(rows); }
  std::vector<Recipe> take() { return std::move(recipes_); }

 private:
  TextBudget& budget_;
  ColumnMap<ExcelHeader, kExcelHeaderCount> columns_;
  std::vector<Recipe> recipes_;
};

class OptionRows : public platform::xlsx::SheetRowVisitor {
 public:
  explicit OptionRows(TextBudget& budget) : budget_(budget) {}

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
    const std::optional<std::string_view> options =
        firstTextInColumn(cells, columns_.columnOf(Options));
    if (!budget_.spend(sizeof(CustomRecipeOptionList) + (options ? optionBytes(*options) : 0)))
      return;
    if (options) list.options = splitOptions(*options);
    lists_.push_back(std::move(list));
  }

  std::vector<CustomRecipeOptionList> take() { return std::move(lists_); }

 private:
  TextBudget& budget_;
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
  TextBudget budget(kUncappedBytes);
  RecipeRows rows(budget);
  rows.reserve(sheet.rows().size());
  visitRows(sheet, rows);
  return rows.take();
}

std::vector<CustomRecipeOptionList> parseOptionsSheet(const Sheet& sheet) {
  TextBudget budget(kUncappedBytes);
  OptionRows rows(budget);
  visitRows(sheet, rows);
  return rows.take();
}

namespace {

// Reads every sheet of every workbook, keeping what "Sheet1" and "Sheet2" give. Stops at the
// first failure, keeping what was gathered before it, and once the budget is spent.
void readSheets(const platform::xlsx::Package& package,
                const std::vector<platform::xlsx::WorkbookReference>& workbooks,
                const platform::xlsx::SharedStrings& strings, TextBudget& budget,
                CatalogueContents& contents) {
  for (const platform::xlsx::WorkbookReference& workbook : workbooks) {
    auto sheets = package.sheets(workbook);
    if (!sheets) {
      platform::log::write(sheets.error().description);
      contents.failure = sheets.error().description;
      return;
    }
    for (const platform::xlsx::SheetReference& reference : *sheets) {
      // A sheet replaces its list only once it has been read through without error.
      RecipeRows recipes(budget);
      OptionRows options(budget);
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
      if (budget.exceeded()) return;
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

// "256 MiB", "1.5 MiB", "40 KiB".
std::string sizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKibibyte = 1024;
  const bool inMebibytes = bytes >= kKibibyte * kKibibyte;
  const std::uint64_t unit = inMebibytes ? kKibibyte * kKibibyte : kKibibyte;
  char text[32];
  std::snprintf(text, sizeof text, bytes % unit == 0 ? "%.0f %s" : "%.1f %s",
                static_cast<double>(bytes) / static_cast<double>(unit),
                inMebibytes ? "MiB" : "KiB");
  return text;
}

// Nothing of a workbook over the cap is kept: a partial catalogue would pass for a whole one.
CatalogueContents overTextCap(std::uint64_t maxTextBytes) {
  CatalogueContents contents = unreadable("The workbook holds more text than a catalogue can (" +
                                          sizeText(maxTextBytes) + ").");
  contents.overTextCap = true;
  return contents;
}

}  // namespace

std::uint64_t catalogueTextCapBytes(std::uint64_t workbookBytes) {
  const std::uint64_t perWorkbookByte = workbookBytes > kMaxCatalogueTextBytes
                                            ? kMaxCatalogueTextBytes
                                            : workbookBytes * kCatalogueTextBytesPerWorkbookByte;
  return std::min(kMaxCatalogueTextBytes, perWorkbookByte);
}

CatalogueContents parseCatalogueWorkbook(std::string bytes) {
  const std::uint64_t maxTextBytes = catalogueTextCapBytes(bytes.size());
  return parseCatalogueWorkbook(std::move(bytes), maxTextBytes);
}

CatalogueContents parseCatalogueWorkbook(std::string bytes, std::uint64_t maxTextBytes) {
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
  TextBudget budget(maxTextBytes);
  auto workbooks = package->workbooks();
  if (!workbooks) return unreadable(workbooks.error().description);
  CatalogueContents contents;
  readSheets(*package, *workbooks, table, budget, contents);
  if (budget.exceeded()) return overTextCap(maxTextBytes);
  return contents;
}

}  // namespace ombri
