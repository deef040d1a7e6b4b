/*
 * Turns colour groups into their lower-case names and reads them back. Both directions use one
 * name table kept in enum order. Decoding lower-cases its input with ICU first, so any letter case
 * matches.
 */
#include "core/FavoritesColor.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <string>

namespace ombri {
namespace {

constexpr std::array<std::string_view, kFavoritesColorCount> kRawValues = {
    "yellow", "red", "green", "blue", "purple",
};

constexpr std::array<FavoritesColor, kFavoritesColorCount> kAll = {
    FavoritesColor::yellow, FavoritesColor::red,    FavoritesColor::green,
    FavoritesColor::blue,   FavoritesColor::purple,
};

// Full Unicode lower-casing with locale-independent rules, so the stored form reads the same
// whatever the user's language.
std::string lowercased(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::string result;
  unicode.toLower(icu::Locale::getRoot()).toUTF8String(result);
  return result;
}

}  // namespace

std::string_view rawValue(FavoritesColor color) {
  return kRawValues[static_cast<std::size_t>(color)];
}

std::span<const FavoritesColor, kFavoritesColorCount> allFavoritesColors() { return kAll; }

platform::Expected<FavoritesColor, platform::json::JsonError> decodeFavoritesColor(
    std::string_view text) {
  // The error text carries the lower-cased form, so "PINK" fails as "Invalid color: pink".
  const std::string lower = lowercased(text);
  // Compares against the five names in list order and returns the first equal one.
  for (FavoritesColor color : kAll) {
    if (rawValue(color) == lower) return color;
  }
  return platform::Unexpected(platform::json::JsonError{"Invalid color: " + lower});
}

}  // namespace ombri
