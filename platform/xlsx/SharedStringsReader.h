// Reads a shared-string part (<sst>) into a SharedStrings table. Internal to the reader.
#pragma once

#include <string_view>

#include "platform/base/Expected.h"
#include "platform/xlsx/SharedStrings.h"
#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/ZipReader.h"

namespace platform::xlsx {

Expected<SharedStrings, XlsxError> readSharedStrings(const ZipReader& zip,
                                                     std::string_view partName);

}  // namespace platform::xlsx
