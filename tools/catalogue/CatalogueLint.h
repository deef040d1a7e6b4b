// What the app will do with a catalogue workbook, told to its author. Two sources, kept apart:
// the parse's own findings (rows, headers, cells and sheets it drops or ignores, and a workbook
// it refuses whole), put into words here; and lint's own advice on what the parse keeps but an
// author should hear about (recipes whose identity is missing or repeated, photograph pieces
// that are no address). Lint never applies the parse's rules itself, so the two cannot disagree.
//
//   LintReport report = lintCatalogueWorkbook(bytes);
//   for (const LintFinding& finding : report.findings) std::cout << finding.line << '\n';
//   return report.dropsSomething() ? 1 : 0;
#pragma once

#include <string>
#include <vector>

namespace ombri::tools {

enum class LintSeverity {
  dropped,  // the app loses something the author wrote (a row, a column, a cell, a sheet)
  warning,  // the app keeps it, but it will not behave as the author likely meant
};

enum class LintSource {
  parse,   // one of the parse's findings (CatalogueFinding)
  advice,  // lint's own check on what the parse kept
};

struct LintFinding {
  LintSeverity severity;
  std::string line;  // e.g. `Sheet1 row 4, column B: row dropped: no name in "Recipe"`
  LintSource source = LintSource::parse;
};

struct LintReport {
  // Failures of the workbook as a whole first, then the recipe sheet, then the option sheet
  // (each by row, its sheet-wide lines last), then what concerns the workbook's sheet list.
  std::vector<LintFinding> findings;
  bool dropsSomething() const;
};

LintReport lintCatalogueWorkbook(std::string bytes);

}  // namespace ombri::tools
