// Reads a workbook part's sheet list (<sheets><sheet name r:id>) in document order. Internal
// to the reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/ZipReader.h"

namespace platform::xlsx {

struct WorkbookSheet {
  std::optional<std::string> name;
  std::optional<std::string> relationshipId;
};

// Fails with invalidContent when the part's root is not a SpreadsheetML <workbook>.
Expected<std::vector<WorkbookSheet>, XlsxError> readWorkbookSheets(const ZipReader& zip,
                                                                   std::string_view partName);

}  // namespace platform::xlsx
