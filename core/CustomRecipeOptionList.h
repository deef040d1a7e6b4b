// The allowed values of one setting, for one camera generation or for all of them, as read
// from the workbook's option sheet. The custom recipe editor offers them for a field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ExcelHeader.h"
#include "core/OrderType.h"

namespace ombri {

struct CustomRecipeOptionList {
  ExcelHeader excelHeader = ExcelHeader::Recipe;  // the setting column the list is for
  std::optional<OrderType> orderType;             // absent: every generation
  std::vector<std::string> options;  // workbook order, duplicates and empty texts included
};

}  // namespace ombri
