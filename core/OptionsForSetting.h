// The values the custom recipe editor offers for a setting of a generation: the first option
// list, in workbook order, for that column whose generation is absent or equal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CustomRecipeOptionList.h"
#include "core/ExcelHeader.h"
#include "core/OrderType.h"

namespace ombri {

// Nothing when no list matches.
std::optional<std::vector<std::string>> optionsForSetting(
    const std::vector<CustomRecipeOptionList>& lists, ExcelHeader header, OrderType orderType);

}  // namespace ombri
