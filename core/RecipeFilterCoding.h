// The stored JSON form of the list filter ("RecipeFilter" in the app's own preferences).
//
//   auto stored = encodeRecipeFilter(filter);  // {"cameras":["GR III"],"groupByCollection":...}
//   auto filter = decodeRecipeFilter(*stored);
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "core/RecipeFilter.h"
#include "platform/base/Expected.h"
#include "platform/json/JsonError.h"

namespace ombri {

// The JSON object: "groupByCollection" and "searchQuery" always; "cameras", "effects" and
// "colorOrBW" only when present.
nlohmann::json toJson(const RecipeFilter& filter);
// Needs a boolean "groupByCollection" and a string "searchQuery"; "cameras" and "effects", when
// present and not null, arrays of strings; "colorOrBW", when present and not null, a string.
// Other keys are ignored.
platform::Expected<RecipeFilter, platform::json::JsonError> recipeFilterFromJson(
    const nlohmann::json& value);

// Compact JSON text of the filter. Fails only when a text in it is not UTF-8.
platform::Expected<std::string, platform::json::JsonError> encodeRecipeFilter(
    const RecipeFilter& filter);
platform::Expected<RecipeFilter, platform::json::JsonError> decodeRecipeFilter(
    std::string_view bytes);

}  // namespace ombri
