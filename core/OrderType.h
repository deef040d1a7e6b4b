// The camera generation a recipe or an option list is written for, with the ordered setting
// columns that a recipe of that generation shows. The raw value is also the stored form.
//
//   for (ExcelHeader header : settingHeaders(recipe.orderType())) showRow(header);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/ExcelHeader.h"

namespace ombri {

enum class OrderType : std::uint8_t {
  GRGRII,
  GRIII,
  GRIV,
};

inline constexpr std::size_t kOrderTypeCount = 3;

// "GR, GR II", "GR III, GR IIIx" or "GRIV".
std::string_view rawValue(OrderType orderType);

// The generation whose raw value equals `text` exactly; nothing for any other text.
std::optional<OrderType> orderTypeFromRawValue(std::string_view text);

// Every generation in declared order.
std::span<const OrderType, kOrderTypeCount> allOrderTypes();

// The setting columns of the generation, in the order they are shown.
std::span<const ExcelHeader> settingHeaders(OrderType orderType);

}  // namespace ombri
