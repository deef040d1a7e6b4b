// What the app will do with a catalogue workbook, told to its author: rows and cells the parse
// drops or ignores, recipes whose identity is missing or repeated, and a workbook the parse
// refuses whole for the text it would expand into. Reads the sheets through platform/xlsx and
// applies the parse's own rules, so a clean report means the app reads every row and cell as
// written (rich text included, as its runs' texts joined).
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

struct LintFinding {
  LintSeverity severity;
  std::string line;  // e.g. `Sheet1 row 4, column B: row dropped: no name in "Recipe"`
};

struct LintReport {
  std::vector<LintFinding> findings;  // in sheet and row order
  bool dropsSomething() const;
};

LintReport lintCatalogueWorkbook(std::string bytes);

}  // namespace ombri::tools
