// Reads a worksheet part (<sheetData> rows and cells) into a Sheet, streaming. Internal to
// the reader.
#pragma once

#include <string_view>

#include "platform/base/Expected.h"
#include "platform/xlsx/SharedStrings.h"
#include "platform/xlsx/Sheet.h"
#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/ZipReader.h"

namespace platform::xlsx {

Expected<Sheet, XlsxError> readWorksheet(const ZipReader& zip, std::string_view partName,
                                         const SharedStrings& strings);

}  // namespace platform::xlsx
