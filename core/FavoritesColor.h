// The five colour groups a favourite can be sorted into, in the order the recipe list shows
// them. The raw value (the lower-case name) is also the stored form.
//
//   auto color = decodeFavoritesColor("Red");  // FavoritesColor::red
//   std::string_view stored = rawValue(FavoritesColor::blue);  // "blue"
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/json/JsonError.h"

namespace ombri {

enum class FavoritesColor : std::uint8_t {
  yellow,
  red,
  green,
  blue,
  purple,
};

inline constexpr std::size_t kFavoritesColorCount = 5;

// "yellow", "red", "green", "blue" or "purple".
std::string_view rawValue(FavoritesColor color);

// Every colour group in list order.
std::span<const FavoritesColor, kFavoritesColorCount> allFavoritesColors();

// The colour whose raw value equals `text` lower-cased, so "Red" reads as red. Any other text
// fails with "Invalid color: " followed by the lower-cased text.
platform::Expected<FavoritesColor, platform::json::JsonError> decodeFavoritesColor(
    std::string_view text);

}  // namespace ombri
