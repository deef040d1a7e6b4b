// Why an XLSX read stopped: a kind for code to branch on and a description for the log.
#pragma once

#include <string>

namespace platform::xlsx {

enum class XlsxErrorKind {
  notAPackage,     // the bytes are not a ZIP package (or not one we can open safely)
  missingPart,     // a part named by the package's relationships is absent
  unreadablePart,  // a part could not be inflated: corrupt, truncated or over the size cap
  malformedXml,    // a part's XML is not well-formed or is nested beyond the depth cap
  invalidContent,  // well-formed XML that breaks the SpreadsheetML rules we rely on
};

struct XlsxError {
  XlsxErrorKind kind;
  std::string description;  // one readable sentence, fit for the process log
};

}  // namespace platform::xlsx
