// A recipe the user wrote: its settings for one camera generation and the names of its picture
// files. Stored as JSON in the shared preferences so the extensions can read it, and shown
// beside catalogue recipes through asRecipe().
//
//   CustomRecipe recipe = CustomRecipe::make();   // new id, dated now, GR III generation
//   recipe.recipeDict["Saturation"] = "+2";
//   Recipe shown = recipe.asRecipe();
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderType.h"
#include "core/Recipe.h"
#include "platform/base/Expected.h"
#include "platform/json/DateCoding.h"
#include "platform/json/JsonError.h"

namespace ombri {

// Shared preferences key of the stored list, and the pictures directory inside the container.
inline constexpr std::string_view CUSTOM_RECIPES_DEFAULTS_KEY = "CUSTOM_RECIPES_DEFAULTS_KEY";
inline constexpr std::string_view CUSTOM_RECIPES_IMAGES_PATH_COMPONENT = "/customRecipeImages";

struct CustomRecipe {
  std::string id;
  // Kept to the microsecond: the stored seconds carry that exactly, so a recipe read back
  // equals the one saved.
  std::chrono::system_clock::time_point date;
  std::string name;
  std::map<std::string, std::string> recipeDict;  // keyed by ExcelHeader raw value
  OrderType orderType = OrderType::GRIII;
  std::vector<std::string> imageFilenames;  // in the pictures directory, in display order

  // A new custom recipe: a fresh UUID, dated now, unnamed, GR III generation, no settings.
  static CustomRecipe make();

  // The recipe as the catalogue screens show it: name, id, known settings, picture file
  // addresses, Camera from the generation, flagged as custom. A picture name that could reach
  // outside the pictures directory forms no address and is logged once per process.
  Recipe asRecipe() const;

  bool operator==(const CustomRecipe&) const = default;
};

// True for a name that stays inside the directory it is joined to: not empty, not "." or "..",
// and without "/" or NUL. Picture names come from backups, so each one is checked before use.
bool isPlainFilename(std::string_view name);
// The log line for a name that isPlainFilename refuses, the name quoted and escaped.
std::string refusedFilenameLine(std::string_view name);

// The list as a JSON array text with the six keys per object; dates as seconds since `epoch`.
platform::Expected<std::string, platform::json::JsonError> encodeCustomRecipes(
    const std::vector<CustomRecipe>& recipes,
    platform::json::DateEpoch epoch = platform::json::DateEpoch::referenceDate2001);
// The list from JSON text; fails when any object lacks one of the six keys or holds a value of
// the wrong type, or when "orderType" is not a generation's raw value.
platform::Expected<std::vector<CustomRecipe>, platform::json::JsonError> decodeCustomRecipes(
    std::string_view bytes,
    platform::json::DateEpoch epoch = platform::json::DateEpoch::referenceDate2001);

}  // namespace ombri

template <>
struct std::hash<ombri::CustomRecipe> {
  std::size_t operator()(const ombri::CustomRecipe& recipe) const;
};
