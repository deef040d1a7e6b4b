/*
 * Maps each option-sheet header to its text through two arrays kept in enum order, and finds a
 * header from a text by a linear search over all three.
 */
#include "core/CustomRecipeOptionsHeader.h"

#include <array>

namespace ombri {
namespace {

constexpr std::array<std::string_view, kCustomRecipeOptionsHeaderCount> kRawValues = {
    "Field", "Camera", "Options"};

constexpr std::array<CustomRecipeOptionsHeader, kCustomRecipeOptionsHeaderCount> kAll = {
    CustomRecipeOptionsHeader::Field, CustomRecipeOptionsHeader::Camera,
    CustomRecipeOptionsHeader::Options};

}  // namespace

std::string_view rawValue(CustomRecipeOptionsHeader header) {
  // The enum's underlying values 0, 1 and 2 index the array directly, so kRawValues must list the
  // texts in the enum's order.
  return kRawValues[static_cast<std::size_t>(header)];
}

std::optional<CustomRecipeOptionsHeader> customRecipeOptionsHeaderFromRawValue(
    std::string_view text) {
  for (CustomRecipeOptionsHeader header : kAll) {
    if (rawValue(header) == text) return header;
  }
  return std::nullopt;
}

std::span<const CustomRecipeOptionsHeader, kCustomRecipeOptionsHeaderCount>
allCustomRecipeOptionsHeaders() {
  return kAll;
}

}  // namespace ombri
