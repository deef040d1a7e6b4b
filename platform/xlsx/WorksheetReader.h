// Reads a worksheet part (<sheetData> rows and cells) into a Sheet, or hands its rows one at a
// time to a visitor. Internal to the reader.
#pragma once

#include <string_view>

#include "platform/base/Expected.h"
#include "platform/xlsx/SharedStrings.h"
#include "platform/xlsx/Sheet.h"
#include "platform/xlsx/SheetRowVisitor.h"
#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/ZipReader.h"

namespace platform::xlsx {

Expected<Sheet, XlsxError> readWorksheet(const ZipReader& zip, std::string_view partName,
                                         const SharedStrings& strings);

Expected<void, XlsxError> visitWorksheet(const ZipReader& zip, std::string_view partName,
                                         const SharedStrings& strings, SheetRowVisitor& visitor);

}  // namespace platform::xlsx
