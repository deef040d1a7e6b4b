// The three header texts of the workbook's option sheet; raw value equals the case name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ombri {

enum class CustomRecipeOptionsHeader : std::uint8_t {
  Field,
  Camera,
  Options,
};

inline constexpr std::size_t kCustomRecipeOptionsHeaderCount = 3;

std::string_view rawValue(CustomRecipeOptionsHeader header);

// The header whose raw value equals `text` exactly; nothing for any other text.
std::optional<CustomRecipeOptionsHeader> customRecipeOptionsHeaderFromRawValue(
    std::string_view text);

std::span<const CustomRecipeOptionsHeader, kCustomRecipeOptionsHeaderCount>
allCustomRecipeOptionsHeaders();

}  // namespace ombri
