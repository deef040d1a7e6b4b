// The JSON form of a list of favourites' colour groups ("RecipeFavoritesGroups": an array of
// objects with "recipeId" and "color").
//
//   auto pairs = decodeFavoritesColorPairs(bytes);       // fails as a whole on one bad entry
//   auto stored = encodeFavoritesColorPairs(*pairs);     // compact JSON text
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/FavoritesColorPair.h"
#include "platform/base/Expected.h"
#include "platform/json/JsonError.h"

namespace ombri {
// {"recipeId": ..., "color": raw value}.
nlohmann::json toJson(const FavoritesColorPair& pair);
// Needs a string "recipeId" and a string "color" naming one of the five colours in any letter
// case; other keys are ignored.
platform::Expected<FavoritesColorPair, platform::json::JsonError> favoritesColorPairFromJson(
    const nlohmann::json& value);

// The pairs as a JSON array, compact UTF-8 text. Fails only when a recipe id is not UTF-8.
platform::Expected<std::string, platform::json::JsonError> encodeFavoritesColorPairs(
    const std::vector<FavoritesColorPair>& pairs);
// The pairs of a JSON array in array order; any malformed element fails the whole list.
platform::Expected<std::vector<FavoritesColorPair>, platform::json::JsonError>
decodeFavoritesColorPairs(std::string_view bytes);

}  // namespace ombri
