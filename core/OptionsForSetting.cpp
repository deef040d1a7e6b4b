/*
 * Scans the lists in order and returns a copy of the options of the first one for the column whose
 * generation is unset or equal.
 */
#include "core/OptionsForSetting.h"

namespace ombri {

std::optional<std::vector<std::string>> optionsForSetting(
    const std::vector<CustomRecipeOptionList>& lists, ExcelHeader header, OrderType orderType) {
  for (const CustomRecipeOptionList& list : lists) {
    if (list.excelHeader == header && (!list.orderType || *list.orderType == orderType)) {
      return list.options;
    }
  }
  return std::nullopt;
}

}  // namespace ombri
