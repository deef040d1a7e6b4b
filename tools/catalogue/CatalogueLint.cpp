#include "tools/catalogue/CatalogueLint.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>

#include "core/CatalogueWorkbook.h"
#include "tools/catalogue/CatalogueFindingText.h"
#include "tools/catalogue/RecipeAdvice.h"
#include "tools/catalogue/WorkbookCells.h"

namespace ombri::tools {
namespace {

using Kind = CatalogueFindingKind;

// Where a line goes in the report: its group (workbook failures, recipe sheet, option sheet,
// sheet list), its row (sheet-wide lines after every row), and among the sheet-wide lines
// the rows dropped first, then the advice, then the ignored cells by column.
using OrderKey = std::tuple<int, std::uint32_t, int, std::uint32_t>;

constexpr std::uint32_t kSheetWide = std::numeric_limits<std::uint32_t>::max();

struct Entry {
  OrderKey key;
  LintFinding finding;
};

int group(const CatalogueFinding& finding) {
  switch (finding.kind) {
    case Kind::notAWorkbook:
    case Kind::unreadableWorkbook:
    case Kind::overTextCap:
      return 0;
    case Kind::readStopped:
    case Kind::missingSheet:
    case Kind::repeatedSheet:
    case Kind::moreFindings:
      return 3;
    default:
      return finding.sheet == CatalogueSheet::options ? 2 : 1;
  }
}

OrderKey orderOf(const CatalogueFinding& finding) {
  if (finding.row != 0) return {group(finding), finding.row, 0, 0};
  const int rank = finding.kind == Kind::keyColumnMissing ? 0 : 2;
  return {group(finding), kSheetWide, rank, finding.column};
}

OrderKey orderOf(const RecipeAdvice& advice) {
  if (advice.row != 0) return {1, advice.row, 0, 0};
  return {1, kSheetWide, 1, advice.column};
}

bool anyQuotesWorkbook(const std::vector<CatalogueFinding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const CatalogueFinding& finding) { return quotesWorkbook(finding); });
}

}  // namespace

bool LintReport::dropsSomething() const {
  return std::any_of(findings.begin(), findings.end(), [](const LintFinding& finding) {
    return finding.severity == LintSeverity::dropped;
  });
}

LintReport lintCatalogueWorkbook(std::string bytes) {
  const CatalogueContents contents = parseCatalogueWorkbook(bytes);
  // The sheets are read again only to quote their texts, and only when a line needs them.
  const WorkbookCells cells = anyQuotesWorkbook(contents.findings)
                                  ? WorkbookCells::read(std::move(bytes))
                                  : WorkbookCells::none();
  std::vector<Entry> entries;
  for (const CatalogueFinding& finding : contents.findings) {
    entries.push_back({orderOf(finding),
                       {LintSeverity::dropped, catalogueFindingText(finding, contents, cells),
                        LintSource::parse}});
  }
  for (RecipeAdvice& advice : adviseOnRecipes(contents)) {
    entries.push_back(
        {orderOf(advice), {advice.severity, std::move(advice.line), LintSource::advice}});
  }
  // Stable: within one row the parse's lines come first, each source in its own order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  LintReport report;
  for (Entry& entry : entries) report.findings.push_back(std::move(entry.finding));
  return report;
}

}  // namespace ombri::tools
