#include "core/CatalogueWorkbook.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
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

using Kind = CatalogueFindingKind;

// The parse's findings, kept up to kMaxCatalogueFindings and counted beyond.
class FindingList {
 public:
  void add(const CatalogueFinding& finding) {
    if (findings_.size() < kMaxCatalogueFindings) {
      findings_.push_back(finding);
    } else {
      ++leftOut_;
    }
  }
  std::size_t size() const { return findings_.size(); }
  // Forgets the findings from the `size`th on, those of a sheet that counts for nothing. Any
  // left out came after them.
  void truncate(std::size_t size) {
    findings_.resize(std::min(size, findings_.size()));
    leftOut_ = 0;
  }
  // Forgets the findings about `sheet` among the first `size`: a later sheet replaced it.
  void forgetSheetBefore(CatalogueSheet sheet, std::size_t size) {
    const auto end = findings_.begin() + static_cast<std::ptrdiff_t>(size);
    findings_.erase(std::remove_if(findings_.begin(), end,
                                   [&](const CatalogueFinding& f) { return f.sheet == sheet; }),
                    end);
  }
  std::vector<CatalogueFinding> take() {
    if (leftOut_ > 0) findings_.push_back({Kind::moreFindings, {}, 0, 0, leftOut_});
    leftOut_ = 0;
    return std::move(findings_);
  }

 private:
  std::vector<CatalogueFinding> findings_;
  std::uint64_t leftOut_ = 0;
};

// One sheet's findings as its rows go by, and the counts told once for the whole sheet.
class SheetFindings {
 public:
  SheetFindings(CatalogueSheet sheet, FindingList& list) : sheet_(sheet), list_(list) {}

  void add(Kind kind, std::uint32_t row, std::uint32_t column, std::uint64_t detail = 0) {
    list_.add({kind, sheet_, row, column, detail});
  }
  // A cell that no header maps; told only if it holds text.
  void unmappedCell(const Sheet::Cell& cell) {
    if (auto text = cell.text(); text && !text->empty()) ++unmappedCells_[cell.column()];
  }
  // A dropped row whose sheet has no key column yet.
  void rowWithoutKeyColumn() { ++rowsWithoutKeyColumn_; }
  // The sheet-wide findings, once its last row has been read.
  void finish() {
    if (rowsWithoutKeyColumn_ > 0) add(Kind::keyColumnMissing, 0, 0, rowsWithoutKeyColumn_);
    for (const auto& [column, count] : unmappedCells_) add(Kind::unmappedCells, 0, column, count);
  }

 private:
  CatalogueSheet sheet_;
  FindingList& list_;
  std::map<std::uint32_t, std::uint64_t> unmappedCells_;
  std::uint64_t rowsWithoutKeyColumn_ = 0;
};

bool hasText(std::span<const Sheet::Cell> cells) {
  return std::any_of(cells.begin(), cells.end(), [](const Sheet::Cell& cell) {
    const std::optional<std::string_view> text = cell.text();
    return text && !text->empty();
  });
}

// The header row's mapping, kept both ways: header to column as the row states it (a later
// cell with the same header wins), and column to header so that each data cell is one array
// lookup. Column 0 means "not mapped".
template <class Header, std::size_t kCount>
class ColumnMap {
 public:
  using FromRawValue = std::optional<Header> (*)(std::string_view);

  void mapHeaderRow(const Sheet::Row& row, std::span<const Sheet::Cell> cells,
                    FromRawValue fromRawValue, SheetFindings& findings) {
    std::array<std::uint32_t, kCount> inThisRow{};
    for (const Sheet::Cell& cell : cells) {
      const std::optional<std::string_view> text = cell.text();
      if (!text) continue;
      const std::string_view trimmed = trimmingWhiteSpaceAndLineBreaks(*text);
      const std::optional<Header> header = fromRawValue(trimmed);
      if (!header) {
        if (!trimmed.empty()) findings.add(Kind::unknownHeader, row.number, cell.column());
        continue;
      }
      std::uint32_t& earlier = inThisRow[static_cast<std::size_t>(*header)];
      if (earlier != 0 && earlier != cell.column())
        findings.add(Kind::repeatedHeader, row.number, cell.column(), earlier);
      earlier = cell.column();
      columnOf_[static_cast<std::size_t>(*header)] = cell.column();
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
  const std::array<std::uint32_t, kCount>& columns() const { return columnOf_; }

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
  explicit TextBudget(std::uint64_t capBytes) : capBytes_(capBytes), leftBytes_(capBytes) {}
  // Takes `bytes` from what is left; false, taking nothing, when they do not fit. The first
  // refusal notes `sheet` and `row` as the place where the parse passed the cap.
  bool spend(std::uint64_t bytes, CatalogueSheet sheet, std::uint32_t row) {
    if (bytes <= leftBytes_ && !exceeded_) [[likely]] {
      leftBytes_ -= bytes;
      return true;
    }
    if (!exceeded_) passedAt_ = {Kind::overTextCap, sheet, row, 0, capBytes_};
    exceeded_ = true;
    return false;
  }
  bool exceeded() const { return exceeded_; }
  const CatalogueFinding& passedAt() const { return passedAt_; }

 private:
  std::uint64_t capBytes_;
  std::uint64_t leftBytes_;
  bool exceeded_ = false;
  CatalogueFinding passedAt_{Kind::overTextCap};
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
  RecipeRows(TextBudget& budget, FindingList& findings)
      : budget_(budget), findings_(CatalogueSheet::recipes, findings) {}

  void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) override {
    if (isHeaderRow(row)) {
      columns_.mapHeaderRow(row, cells, &excelHeaderFromRawValue, findings_);
      return;
    }
    RecipeCells::ColumnTexts texts{};
    // Counted before the recipe copies its texts, as a row may name long shared strings many
    // times (a column given twice counts twice, which errs on the safe side).
    std::uint64_t bytes = sizeof(Recipe);
    // Only noted here: a call in this loop would make it reload the column map at every cell.
    bool anyUnmapped = false;
    for (const Sheet::Cell& cell : cells) {
      const int header = columns_.headerIndexAt(cell.column());
      if (header < 0) {
        anyUnmapped = true;
        continue;
      }
      // Built in place: copying whole optionals through memory stalls this loop.
      if (const std::optional<std::string_view> text = cell.text()) {
        texts[static_cast<std::size_t>(header)].emplace(text->data(), text->size());
        bytes += text->size();
      }
    }
    if (anyUnmapped) [[unlikely]]
      noteUnmappedCells(cells);
    const std::optional<std::string_view>& name = texts[indexOf(ExcelHeader::Recipe)];
    if (!name || name->empty()) [[unlikely]] {
      return dropped(row, cells);
    }
    if (!budget_.spend(bytes, CatalogueSheet::recipes, row.number)) return;
    recipes_.push_back(Recipe{RecipeCells(texts)});
    rows_.push_back(row.number);
  }

  void reserve(std::size_t rows) { recipes_.reserve(rows); }
  // Hands over the recipes, their rows and the header mapping, once the sheet is read through.
  void finish(CatalogueContents& contents) {
    findings_.finish();
    contents.recipes = std::move(recipes_);
    contents.recipeRows = std::move(rows_);
    contents.recipeColumns = columns_.columns();
  }
  std::vector<Recipe> take() { return std::move(recipes_); }

 private:
  void noteUnmappedCells(std::span<const Sheet::Cell> cells) {
    for (const Sheet::Cell& cell : cells) {
      if (columns_.headerIndexAt(cell.column()) < 0) findings_.unmappedCell(cell);
    }
  }

  // A row without a name; told only if the author wrote something in it.
  void dropped(const Sheet::Row& row, std::span<const Sheet::Cell> cells) {
    if (!hasText(cells)) return;
    const std::uint32_t nameColumn = columns_.columnOf(ExcelHeader::Recipe);
    if (nameColumn == 0) return findings_.rowWithoutKeyColumn();
    findings_.add(Kind::rowWithoutKey, row.number, nameColumn);
  }

  TextBudget& budget_;
  SheetFindings findings_;
  ColumnMap<ExcelHeader, kExcelHeaderCount> columns_;
  std::vector<Recipe> recipes_;
  std::vector<std::uint32_t> rows_;
};

class OptionRows : public platform::xlsx::SheetRowVisitor {
 public:
  OptionRows(TextBudget& budget, FindingList& findings)
      : budget_(budget), findings_(CatalogueSheet::options, findings) {}

  void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) override {
    using enum CustomRecipeOptionsHeader;
    if (isHeaderRow(row)) {
      columns_.mapHeaderRow(row, cells, &customRecipeOptionsHeaderFromRawValue, findings_);
      return;
    }
    for (const Sheet::Cell& cell : cells) {
      if (columns_.headerIndexAt(cell.column()) < 0) findings_.unmappedCell(cell);
    }
    const std::string_view field = trimmingWhiteSpaceAndLineBreaks(
        firstTextInColumn(cells, columns_.columnOf(Field)).value_or(""));
    const std::optional<ExcelHeader> header = excelHeaderFromRawValue(field);
    if (!header) return dropped(row, cells, field);
    CustomRecipeOptionList list;
    list.excelHeader = *header;
    if (auto camera = firstTextInColumn(cells, columns_.columnOf(Camera))) {
      const std::string_view trimmed = trimmingWhiteSpaceAndLineBreaks(*camera);
      list.orderType = orderTypeFromRawValue(trimmed);
      if (!list.orderType && !trimmed.empty())
        findings_.add(Kind::unknownCamera, row.number, columns_.columnOf(Camera));
    }
    const std::optional<std::string_view> options =
        firstTextInColumn(cells, columns_.columnOf(Options));
    const std::uint64_t bytes =
        sizeof(CustomRecipeOptionList) + (options ? optionBytes(*options) : 0);
    if (!budget_.spend(bytes, CatalogueSheet::options, row.number)) return;
    if (options) list.options = splitOptions(*options);
    lists_.push_back(std::move(list));
  }

  void finish(CatalogueContents& contents) {
    findings_.finish();
    contents.options = std::move(lists_);
  }
  std::vector<CustomRecipeOptionList> take() { return std::move(lists_); }

 private:
  // A row whose field names no column; told only if the author wrote something in it.
  void dropped(const Sheet::Row& row, std::span<const Sheet::Cell> cells, std::string_view field) {
    const std::uint32_t fieldColumn = columns_.columnOf(CustomRecipeOptionsHeader::Field);
    if (!field.empty()) return findings_.add(Kind::unknownField, row.number, fieldColumn);
    if (!hasText(cells)) return;
    if (fieldColumn == 0) return findings_.rowWithoutKeyColumn();
    findings_.add(Kind::rowWithoutKey, row.number, fieldColumn);
  }

  TextBudget& budget_;
  SheetFindings findings_;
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
  FindingList findings;
  RecipeRows rows(budget, findings);
  rows.reserve(sheet.rows().size());
  visitRows(sheet, rows);
  return rows.take();
}

std::vector<CustomRecipeOptionList> parseOptionsSheet(const Sheet& sheet) {
  TextBudget budget(kUncappedBytes);
  FindingList findings;
  OptionRows rows(budget, findings);
  visitRows(sheet, rows);
  return rows.take();
}

namespace {

// Reads every sheet of every workbook, keeping what "Sheet1" and "Sheet2" give. Stops at the
// first failure, keeping what was gathered before it, and once the budget is spent.
class SheetsRead {
 public:
  SheetsRead(const platform::xlsx::Package& package, const platform::xlsx::SharedStrings& strings,
             TextBudget& budget, CatalogueContents& contents)
      : package_(package), strings_(strings), budget_(budget), contents_(contents) {}

  void read(const std::vector<platform::xlsx::WorkbookReference>& workbooks) {
    for (const platform::xlsx::WorkbookReference& workbook : workbooks) {
      auto sheets = package_.sheets(workbook);
      if (!sheets) return stop(sheets.error().description, CatalogueSheet::workbook);
      for (const platform::xlsx::SheetReference& reference : *sheets) {
        if (!readSheet(reference) || budget_.exceeded()) return;
      }
    }
    if (!sawRecipes_) findings_.add({Kind::missingSheet, CatalogueSheet::recipes});
    if (!sawOptions_) findings_.add({Kind::missingSheet, CatalogueSheet::options});
  }

  std::vector<CatalogueFinding> takeFindings() { return findings_.take(); }

 private:
  // False when the sheet cannot be read, which ends the read.
  bool readSheet(const platform::xlsx::SheetReference& reference) {
    // A sheet replaces its list only once it has been read through without error.
    RecipeRows recipes(budget_, findings_);
    OptionRows options(budget_, findings_);
    IgnoredRows ignored;
    const CatalogueSheet sheet = sheetNamed(reference.name);
    platform::xlsx::SheetRowVisitor* visitor = &ignored;
    if (sheet == CatalogueSheet::recipes) visitor = &recipes;
    if (sheet == CatalogueSheet::options) visitor = &options;
    const std::size_t findingsBefore = findings_.size();
    if (auto read = package_.visitSheet(reference.path, strings_, *visitor); !read) {
      // What its rows gave is dropped with them.
      findings_.truncate(findingsBefore);
      stop(read.error().description, sheet);
      return false;
    }
    if (sheet == CatalogueSheet::workbook) return true;
    bool& seen = sheet == CatalogueSheet::recipes ? sawRecipes_ : sawOptions_;
    if (seen) findings_.forgetSheetBefore(sheet, findingsBefore);
    if (sheet == CatalogueSheet::recipes) {
      recipes.finish(contents_);
      contents_.hasRecipeSheet = true;
    } else {
      options.finish(contents_);
    }
    if (seen) findings_.add({Kind::repeatedSheet, sheet});
    seen = true;
    return true;
  }

  static CatalogueSheet sheetNamed(const std::optional<std::string>& name) {
    if (name == "Sheet1") return CatalogueSheet::recipes;
    if (name == "Sheet2") return CatalogueSheet::options;
    return CatalogueSheet::workbook;
  }

  void stop(const std::string& description, CatalogueSheet sheet) {
    platform::log::write(description);
    contents_.failure = description;
    findings_.add({Kind::readStopped, sheet});
  }

  const platform::xlsx::Package& package_;
  const platform::xlsx::SharedStrings& strings_;
  TextBudget& budget_;
  CatalogueContents& contents_;
  FindingList findings_;
  bool sawRecipes_ = false;
  bool sawOptions_ = false;
};

CatalogueContents unreadable(std::string description, Kind kind) {
  platform::log::write(description);
  CatalogueContents contents;
  contents.failure = std::move(description);
  contents.findings.push_back({kind});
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
CatalogueContents overTextCap(const TextBudget& budget, std::uint64_t maxTextBytes) {
  CatalogueContents contents = unreadable(
      "The workbook holds more text than a catalogue can (" + sizeText(maxTextBytes) + ").",
      Kind::overTextCap);
  contents.overTextCap = true;
  contents.findings = {budget.passedAt()};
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
  if (bytes.empty()) return unreadable(std::string(kUnreadable), Kind::notAWorkbook);
  auto package = platform::xlsx::Package::open(std::move(bytes));
  if (!package) return unreadable(std::string(kUnreadable), Kind::notAWorkbook);
  auto strings = package->sharedStrings();
  if (!strings) return unreadable(strings.error().description, Kind::unreadableWorkbook);
  // A workbook without a shared-string table is valid: its cells hold their own texts.
  const platform::xlsx::SharedStrings noStrings;
  const platform::xlsx::SharedStrings& table = strings->has_value() ? **strings : noStrings;
  TextBudget budget(maxTextBytes);
  auto workbooks = package->workbooks();
  if (!workbooks) return unreadable(workbooks.error().description, Kind::unreadableWorkbook);
  CatalogueContents contents;
  SheetsRead sheets(*package, table, budget, contents);
  sheets.read(*workbooks);
  if (budget.exceeded()) return overTextCap(budget, maxTextBytes);
  contents.findings = sheets.takeFindings();
  return contents;
}

}  // namespace ombri
