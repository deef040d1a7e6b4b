#include "tools/catalogue/CatalogueLint.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "core/CatalogueWorkbook.h"
#include "core/CustomRecipeOptionsHeader.h"
#include "core/ExcelHeader.h"
#include "core/LocaleText.h"
#include "core/OrderType.h"
#include "core/Recipe.h"
#include "platform/xlsx/Package.h"

namespace ombri::tools {
namespace {

using platform::xlsx::columnLetters;
using platform::xlsx::Sheet;

constexpr std::string_view kRecipeSheet = "Sheet1";
constexpr std::string_view kOptionSheet = "Sheet2";

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "1 cell", "2 cells".
std::string counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// Collects findings for one place in the workbook ("Sheet1 row 4, column B: ...").
class Findings {
 public:
  void add(LintSeverity severity, std::string line) {
    report_.findings.push_back({severity, std::move(line)});
  }
  void dropped(std::string line) { add(LintSeverity::dropped, std::move(line)); }
  void warning(std::string line) { add(LintSeverity::warning, "warning: " + std::move(line)); }
  LintReport take() { return std::move(report_); }

 private:
  LintReport report_;
};

std::string place(std::string_view sheet, std::uint32_t row, std::uint32_t column = 0) {
  std::string text = std::string(sheet) + " row " + std::to_string(row);
  if (column != 0) text += ", column " + columnLetters(column);
  return text + ": ";
}

// The raw value that `text` matches when letter case is ignored, if any.
template <class Header, std::size_t kCount>
std::optional<Header> caseInsensitiveMatch(std::string_view text,
                                           std::span<const Header, kCount> headers) {
  const LocaleText& rules = LocaleText::root();
  const std::string folded = rules.caseFolded(text);
  for (Header header : headers) {
    if (rules.caseFolded(rawValue(header)) == folded) return header;
  }
  return std::nullopt;
}

// One sheet's header mapping as the parse builds it: trimmed exact matches, a later cell with
// the same header wins, and each header row remaps.
template <class Header, std::size_t kCount>
class HeaderColumns {
 public:
  using FromRawValue = std::optional<Header> (*)(std::string_view);
  HeaderColumns(std::span<const Header, kCount> headers, FromRawValue fromRawValue)
      : headers_(headers), fromRawValue_(fromRawValue) {}

  void readHeaderRow(const Sheet& sheet, const Sheet::Row& row, std::string_view name,
                     Findings& findings) {
    std::array<std::uint32_t, kCount> inThisRow{};
    for (const Sheet::Cell& cell : sheet.cells(row)) {
      const std::optional<std::string_view> text = cell.text();
      if (!text) continue;
      const std::string_view trimmed = trimmingWhiteSpaceAndLineBreaks(*text);
      if (trimmed.empty()) continue;
      const std::string where = place(name, row.number, cell.column());
      if (auto header = fromRawValue_(trimmed)) {
        std::uint32_t& earlier = inThisRow[static_cast<std::size_t>(*header)];
        if (earlier != 0) {
          findings.dropped(where + "header " + inQuotes(trimmed) + " repeats column " +
                           columnLetters(earlier) + "; column " + columnLetters(earlier) +
                           " is ignored");
        }
        earlier = cell.column();
        columnOf_[static_cast<std::size_t>(*header)] = cell.column();
      } else if (auto near = caseInsensitiveMatch(trimmed, headers_)) {
        findings.dropped(where + "header " + inQuotes(trimmed) +
                         " ignored: letter case differs from " + inQuotes(rawValue(*near)));
      } else {
        findings.dropped(where + "header " + inQuotes(trimmed) + " ignored: not a known column");
      }
    }
  }

  std::uint32_t columnOf(Header header) const {
    return columnOf_[static_cast<std::size_t>(header)];
  }
  bool mapsColumn(std::uint32_t column) const {
    return column != 0 && std::find(columnOf_.begin(), columnOf_.end(), column) != columnOf_.end();
  }

 private:
  std::span<const Header, kCount> headers_;
  FromRawValue fromRawValue_;
  std::array<std::uint32_t, kCount> columnOf_{};
};

// Counts texts in columns that no header maps, to report them once per column.
class IgnoredCells {
 public:
  void count(std::uint32_t column) { ++counts_[column]; }
  void report(std::string_view sheet, Findings& findings) const {
    for (const auto& [column, count] : counts_) {
      findings.dropped(std::string(sheet) + " column " + columnLetters(column) + ": " +
                       counted(count, "cell") + " ignored: the column has no known header");
    }
  }

 private:
  std::map<std::uint32_t, std::size_t> counts_;
};

bool hasText(const Sheet& sheet, const Sheet::Row& row) {
  for (const Sheet::Cell& cell : sheet.cells(row)) {
    if (auto text = cell.text(); text && !text->empty()) return true;
  }
  return false;
}

// The text of the first cell of `row` in `column`, as the option parse reads it.
std::optional<std::string_view> firstTextInColumn(const Sheet& sheet, const Sheet::Row& row,
                                                  std::uint32_t column) {
  if (column == 0) return std::nullopt;
  for (const Sheet::Cell& cell : sheet.cells(row)) {
    if (cell.column() == column) return cell.text();
  }
  return std::nullopt;
}

// The rules of the recipe sheet's data rows, applied row by row as the parse reads them.
class RecipeSheetLint {
 public:
  RecipeSheetLint(std::string_view name, Findings& findings)
      : name_(name), findings_(findings), columns_(allExcelHeaders(), &excelHeaderFromRawValue) {}

  void read(const Sheet& sheet) {
    for (const Sheet::Row& row : sheet.rows()) {
      if (row.number == 1) {
        columns_.readHeaderRow(sheet, row, name_, findings_);
      } else {
        readDataRow(sheet, row);
      }
    }
    finish();
  }

 private:
  void readDataRow(const Sheet& sheet, const Sheet::Row& row) {
    Recipe recipe;
    for (const Sheet::Cell& cell : sheet.cells(row)) {
      const std::optional<std::string_view> text = cell.text();
      if (!text) continue;
      if (auto header = headerAt(cell.column())) {
        recipe.dict.set(*header, *text);
      } else if (!text->empty()) {
        ignored_.count(cell.column());
      }
    }
    const std::optional<std::string_view> name = recipe.dict.value(ExcelHeader::Recipe);
    if (name && !name->empty()) return checkRecipe(recipe, row.number);
    if (!hasText(sheet, row)) return;
    if (columns_.columnOf(ExcelHeader::Recipe) == 0) {
      ++droppedWithoutNameColumn_;
    } else {
      findings_.dropped(place(name_, row.number, columns_.columnOf(ExcelHeader::Recipe)) +
                        "row dropped: no name in \"Recipe\"");
    }
  }

  void checkRecipe(const Recipe& recipe, std::uint32_t row) {
    ++recipes_;
    checkPhotographs(recipe, row);
    const std::string id = recipe.id();
    if (columns_.columnOf(ExcelHeader::RecipeID) == 0) return;
    const std::string where = place(name_, row, columns_.columnOf(ExcelHeader::RecipeID));
    if (id.empty()) {
      findings_.warning(where + "recipe " + inQuotes(*recipe.dict.value(ExcelHeader::Recipe)) +
                        " has no Recipe ID");
    } else if (auto [first, added] = firstRowOfId_.try_emplace(id, row); !added) {
      findings_.warning(where + "Recipe ID " + inQuotes(id) + " repeats row " +
                        std::to_string(first->second));
    }
  }

  // Each piece goes through the recipe's own address rule, alone, to name the ones it drops.
  void checkPhotographs(const Recipe& recipe, std::uint32_t row) {
    const std::string_view cell = recipe.dict.value(ExcelHeader::Photographs).value_or("");
    std::size_t begin = 0;
    while (begin <= cell.size()) {
      const std::size_t comma = std::min(cell.find(',', begin), cell.size());
      const std::string_view piece = cell.substr(begin, comma - begin);
      begin = comma + 1;
      if (piece.empty()) continue;
      Recipe single;
      single.dict.set(ExcelHeader::Photographs, piece);
      if (single.photographURLs().empty()) {
        findings_.dropped(place(name_, row, columns_.columnOf(ExcelHeader::Photographs)) +
                          "photograph " + inQuotes(piece) + " dropped: not an address");
      }
    }
  }

  std::optional<ExcelHeader> headerAt(std::uint32_t column) const {
    // Where two headers claim one column, the first in declared order keeps it, as in the parse.
    for (ExcelHeader header : allExcelHeaders()) {
      if (columns_.columnOf(header) == column) return header;
    }
    return std::nullopt;
  }

  void finish() {
    if (droppedWithoutNameColumn_ > 0) {
      findings_.dropped(std::string(name_) + ": no \"Recipe\" header: " +
                        counted(droppedWithoutNameColumn_, "row") + " dropped");
    }
    if (recipes_ > 0 && columns_.columnOf(ExcelHeader::RecipeID) == 0) {
      findings_.warning(std::string(name_) +
                        ": no \"Recipe ID\" header: every recipe has an empty id");
    }
    ignored_.report(name_, findings_);
  }

  std::string_view name_;
  Findings& findings_;
  HeaderColumns<ExcelHeader, kExcelHeaderCount> columns_;
  IgnoredCells ignored_;
  std::map<std::string, std::uint32_t> firstRowOfId_;
  std::size_t recipes_ = 0;
  std::size_t droppedWithoutNameColumn_ = 0;
};

// The rules of the option sheet's data rows.
class OptionSheetLint {
 public:
  OptionSheetLint(std::string_view name, Findings& findings)
      : name_(name),
        findings_(findings),
        columns_(allCustomRecipeOptionsHeaders(), &customRecipeOptionsHeaderFromRawValue) {}

  void read(const Sheet& sheet) {
    for (const Sheet::Row& row : sheet.rows()) {
      if (row.number == 1) {
        columns_.readHeaderRow(sheet, row, name_, findings_);
      } else {
        readDataRow(sheet, row);
      }
    }
    if (droppedWithoutFieldColumn_ > 0) {
      findings_.dropped(std::string(name_) + ": no \"Field\" header: " +
                        counted(droppedWithoutFieldColumn_, "option row") + " dropped");
    }
    ignored_.report(name_, findings_);
  }

 private:
  void readDataRow(const Sheet& sheet, const Sheet::Row& row) {
    using enum CustomRecipeOptionsHeader;
    for (const Sheet::Cell& cell : sheet.cells(row)) {
      auto text = cell.text();
      if (text && !text->empty() && !columns_.mapsColumn(cell.column())) {
        ignored_.count(cell.column());
      }
    }
    if (!hasText(sheet, row)) return;
    if (columns_.columnOf(Field) == 0) {
      ++droppedWithoutFieldColumn_;
      return;
    }
    const std::string where = place(name_, row.number, columns_.columnOf(Field));
    const std::string_view field = trimmingWhiteSpaceAndLineBreaks(
        firstTextInColumn(sheet, row, columns_.columnOf(Field)).value_or(""));
    if (field.empty()) {
      findings_.dropped(where + "option row dropped: no \"Field\"");
    } else if (!excelHeaderFromRawValue(field)) {
      auto near = caseInsensitiveMatch(field, allExcelHeaders());
      findings_.dropped(where + "option row dropped: field " + inQuotes(field) +
                        (near ? " differs in letter case from " + inQuotes(rawValue(*near))
                              : std::string(" is not a catalogue column")));
    } else {
      checkCamera(sheet, row);
    }
  }

  void checkCamera(const Sheet& sheet, const Sheet::Row& row) {
    const std::uint32_t column = columns_.columnOf(CustomRecipeOptionsHeader::Camera);
    const std::string_view camera =
        trimmingWhiteSpaceAndLineBreaks(firstTextInColumn(sheet, row, column).value_or(""));
    if (camera.empty() || orderTypeFromRawValue(camera)) return;
    std::string generations;
    for (OrderType orderType : allOrderTypes()) {
      generations += (generations.empty() ? "" : ", ") + inQuotes(rawValue(orderType));
    }
    findings_.dropped(place(name_, row.number, column) + "camera " + inQuotes(camera) +
                      " ignored: not one of " + generations +
                      "; the list applies to every generation");
  }

  std::string_view name_;
  Findings& findings_;
  HeaderColumns<CustomRecipeOptionsHeader, kCustomRecipeOptionsHeaderCount> columns_;
  IgnoredCells ignored_;
  std::size_t droppedWithoutFieldColumn_ = 0;
};

struct SheetsSeen {
  bool recipes = false;
  bool options = false;
  std::vector<std::string> names;
};

// Reads the sheets as the parse does, stopping where it would stop.
void lintSheets(const platform::xlsx::Package& package,
                const platform::xlsx::SharedStrings& strings, Findings& findings,
                SheetsSeen& seen) {
  auto workbooks = package.workbooks();
  if (!workbooks) {
    return findings.dropped(workbooks.error().description + ": the app reads nothing");
  }
  for (const platform::xlsx::WorkbookReference& workbook : *workbooks) {
    auto sheets = package.sheets(workbook);
    if (!sheets) {
      return findings.dropped(sheets.error().description + ": the app reads no further");
    }
    for (const platform::xlsx::SheetReference& reference : *sheets) {
      auto sheet = package.sheet(reference.path, strings);
      if (!sheet) {
        return findings.dropped(sheet.error().description + ": the app reads no further");
      }
      const std::string name = reference.name.value_or("");
      seen.names.push_back(name);
      if (name == kRecipeSheet) {
        seen.recipes = true;
        RecipeSheetLint(kRecipeSheet, findings).read(*sheet);
      } else if (name == kOptionSheet) {
        seen.options = true;
        OptionSheetLint(kOptionSheet, findings).read(*sheet);
      }
    }
  }
}

void reportMissingSheet(std::string_view wanted, std::string_view loss,
                        const std::vector<std::string>& names, Findings& findings) {
  std::string line = "no sheet named " + inQuotes(wanted) + ": " + std::string(loss);
  const LocaleText& rules = LocaleText::root();
  for (const std::string& name : names) {
    if (rules.caseFolded(trimmingWhiteSpaceAndLineBreaks(name)) == rules.caseFolded(wanted)) {
      line += " (sheet " + inQuotes(name) + " does not count: names must match exactly)";
    }
  }
  findings.dropped(std::move(line));
}

}  // namespace

bool LintReport::dropsSomething() const {
  return std::any_of(findings.begin(), findings.end(), [](const LintFinding& finding) {
    return finding.severity == LintSeverity::dropped;
  });
}

LintReport lintCatalogueWorkbook(std::string bytes) {
  Findings findings;
  // A workbook over the parse's text cap is refused whole, whatever its rows say; reading its
  // rows here would meet the same amplification.
  if (const CatalogueContents parsed = parseCatalogueWorkbook(bytes); parsed.overTextCap) {
    findings.dropped(*parsed.failure + ": the app reads nothing");
    return findings.take();
  }
  auto package = platform::xlsx::Package::open(std::move(bytes));
  if (!package) {
    findings.dropped("not an XLSX workbook (" + package.error().description +
                     "): the app shows no recipes and no option lists");
    return findings.take();
  }
  auto strings = package->sharedStrings();
  if (!strings) {
    findings.dropped(strings.error().description + ": the app reads nothing");
    return findings.take();
  }
  const platform::xlsx::SharedStrings noStrings;
  SheetsSeen seen;
  lintSheets(*package, strings->has_value() ? **strings : noStrings, findings, seen);
  if (!seen.recipes) {
    reportMissingSheet(kRecipeSheet, "the app shows no recipes", seen.names, findings);
  }
  if (!seen.options) {
    reportMissingSheet(kOptionSheet, "the app has no option lists", seen.names, findings);
  }
  return findings.take();
}

}  // namespace ombri::tools
