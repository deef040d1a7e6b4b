/*
 * Converts custom recipes between the in-memory struct, the stored JSON array and the Recipe the
 * catalogue screens show. decodeCustomRecipes parses the array and passes each element to
 * decodeOne, which first checks that all six keys are present and then checks each value's type
 * before filling a recipe. encodeCustomRecipes writes the same six keys back. asRecipe turns
 * picture names into file addresses through pictureAddresses, which drops any name isPlainFilename
 * refuses and logs it once per process through a mutex-guarded set. The std::hash specialisation
 * mixes every field that the defaulted equality compares.
 */
#include "core/CustomRecipe.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>

#include "core/CustomRecipesObserver.h"
#include "platform/files/Uuid.h"
#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"
#include "platform/url/Url.h"

namespace ombri {
namespace {

using platform::Expected;
using platform::json::DateEpoch;
using platform::json::JsonError;

// The keys every stored object must carry. requireKeys reports the first absent one in this order,
// so an object lacking both "date" and "name" is reported for "date".
constexpr std::string_view kKeys[] = {"id",         "date",      "name",
                                      "recipeDict", "orderType", "imageFilenames"};

Expected<void, JsonError> requireKeys(const nlohmann::json& object, std::size_t index) {
  for (std::string_view key : kKeys) {
    if (!object.contains(key)) {
      // Indices are zero-based positions in the array, so a missing key in the third object reads
      // "Custom recipe 2 has no value for key ...".
      return platform::Unexpected(JsonError{"Custom recipe " + std::to_string(index) +
                                            " has no value for key \"" + std::string(key) + "\""});
    }
  }
  return {};
}

JsonError typeMismatch(std::size_t index, std::string_view key) {
  return {"Custom recipe " + std::to_string(index) + " has a value of the wrong type for key \"" +
          std::string(key) + "\""};
}

// Accepts only a JSON object whose values are all strings. A single non-string value, such as
// {"Saturation": 2}, rejects the whole map rather than skipping that entry.
std::optional<std::map<std::string, std::string>> decodeTextMap(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  std::map<std::string, std::string> map;
  for (const auto& [key, text] : value.items()) {
    if (!text.is_string()) return std::nullopt;
    map.emplace(key, text.get<std::string>());
  }
  return map;
}

// The same rule holds for arrays: ["a.jpg", 3] gives no list at all.
std::optional<std::vector<std::string>> decodeTextList(const nlohmann::json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> list;
  list.reserve(value.size());
  for (const auto& text : value) {
    if (!text.is_string()) return std::nullopt;
    list.push_back(text.get<std::string>());
  }
  return list;
}

Expected<CustomRecipe, JsonError> decodeOne(const nlohmann::json& object, std::size_t index,
                                            DateEpoch epoch) {
  if (!object.is_object()) return platform::Unexpected(typeMismatch(index, "(entry)"));
  // Presence is checked before any type, so a missing key is reported as missing rather than as a
  // wrong type.
  if (auto present = requireKeys(object, index); !present) {
    return platform::Unexpected(present.error());
  }
  CustomRecipe recipe;
  const auto& id = object["id"];
  const auto& name = object["name"];
  const auto& orderType = object["orderType"];
  if (!id.is_string()) return platform::Unexpected(typeMismatch(index, "id"));
  if (!name.is_string()) return platform::Unexpected(typeMismatch(index, "name"));
  auto date = platform::json::decodeDate(object["date"], epoch);
  if (!date) return platform::Unexpected(typeMismatch(index, "date"));
  // A non-string orderType and a string that names no generation both fail with the same
  // wrong-type error.
  auto generation = orderType.is_string()
                        ? orderTypeFromRawValue(orderType.get_ref<const std::string&>())
                        : std::nullopt;
  if (!generation) return platform::Unexpected(typeMismatch(index, "orderType"));
  auto settings = decodeTextMap(object["recipeDict"]);
  if (!settings) return platform::Unexpected(typeMismatch(index, "recipeDict"));
  auto pictures = decodeTextList(object["imageFilenames"]);
  if (!pictures) return platform::Unexpected(typeMismatch(index, "imageFilenames"));
  // Assignment starts only after every check has passed.
  recipe.id = id.get<std::string>();
  // Rounded to whole microseconds, the precision make() floors new dates to, so a recipe read back
  // compares equal to the one saved.
  recipe.date = std::chrono::round<std::chrono::microseconds>(*date);
  recipe.name = name.get<std::string>();
  recipe.recipeDict = std::move(*settings);
  recipe.orderType = *generation;
  recipe.imageFilenames = std::move(*pictures);
  return recipe;
}

nlohmann::json encodeOne(const CustomRecipe& recipe, DateEpoch epoch) {
  // Writes the six keys of kKeys, with orderType as its raw value text and recipeDict as a JSON
  // object, which are the shapes decodeOne reads back.
  return {{"id", recipe.id},
          {"date", platform::json::encodeDate(recipe.date, epoch)},
          {"name", recipe.name},
          {"recipeDict", recipe.recipeDict},
          {"orderType", std::string(rawValue(recipe.orderType))},
          {"imageFilenames", recipe.imageFilenames}};
}

// Conversions run for every list frame, so each refused name is logged once per process.
void logRefusedFilenameOnce(std::string_view name) {
  struct Logged {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;
  };
  // Never destroyed: widgets and lists may convert recipes while the process ends.
  static auto* const logged = new Logged;
  {
    std::lock_guard lock(logged->mutex);
    // emplace reports false when the name is already in the set, so a repeat returns before
    // logging. The log write happens after the lock is released.
    if (!logged->names.emplace(name).second) return;
  }
  platform::log::write(refusedFilenameLine(name));
}

// The file addresses of the pictures, in order; none without a shared container.
std::vector<std::string> pictureAddresses(const std::vector<std::string>& names) {
  std::vector<std::string> addresses;
  auto directory = CustomRecipesObserver::imagesDirectoryURL();
  // Without the images directory no picture gets an address, so asRecipe then sets Photographs to
  // an empty text and sets no FeaturePicture.
  if (!directory) return addresses;
  for (const std::string& name : names) {
    // Refused names are skipped, not replaced, so the result can be shorter than names; the
    // remaining addresses keep their order.
    if (!isPlainFilename(name)) {
      logRefusedFilenameOnce(name);
      continue;
    }
    addresses.push_back(platform::url::Url::fileURL(*directory / name).absoluteString());
  }
  return addresses;
}

// A comma goes before each piece once the text is non-empty, so {"a","b"} gives "a,b" and an empty
// list gives an empty text.
std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (!text.empty()) text += ',';
    text += piece;
  }
  return text;
}

}  // namespace

CustomRecipe CustomRecipe::make() {
  CustomRecipe recipe;
  recipe.id = platform::files::uuidString();
  // Floored to whole microseconds, the same precision decodeOne rounds read dates to.
  recipe.date = std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
  return recipe;
}

Recipe CustomRecipe::asRecipe() const {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::Recipe, name);
  recipe.dict.set(ExcelHeader::RecipeID, id);
  for (const auto& [key, value] : recipeDict) {
    // Keys that are not the raw value of an ExcelHeader are left out of the shown recipe but stay
    // in recipeDict.
    if (auto header = excelHeaderFromRawValue(key)) recipe.dict.set(*header, value);
  }
  const std::vector<std::string> addresses = pictureAddresses(imageFilenames);
  recipe.dict.set(ExcelHeader::Photographs, joined(addresses));
  // The first address that passed isPlainFilename becomes the feature picture, so it comes from a
  // later name when the first name is refused.
  if (!addresses.empty()) recipe.dict.set(ExcelHeader::FeaturePicture, addresses.front());
  recipe.dict.set(ExcelHeader::Camera, rawValue(orderType));
  recipe.isSourcedFromCustomRecipe = true;
  return recipe;
}

bool isPlainFilename(std::string_view name) {
  // The two-character view keeps the NUL byte in the set of refused characters. A plain "/\0"
  // literal would end at the NUL and search only for "/".
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Dumps compactly without ASCII escaping. The replace handler substitutes U+FFFD for invalid UTF-8
// instead of throwing, so any byte sequence yields a line.
std::string refusedFilenameLine(std::string_view name) {
  // Dumped as a JSON string so that a hostile name cannot forge log lines.
  return "Refusing picture file name outside the pictures directory: " +
         nlohmann::json(std::string(name))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Expected<std::string, JsonError> encodeCustomRecipes(const std::vector<CustomRecipe>& recipes,
                                                     DateEpoch epoch) {
  nlohmann::json array = nlohmann::json::array();
  for (const CustomRecipe& recipe : recipes) array.push_back(encodeOne(recipe, epoch));
  return platform::json::encode(array);
}

Expected<std::vector<CustomRecipe>, JsonError> decodeCustomRecipes(std::string_view bytes,
                                                                   DateEpoch epoch) {
  auto document = platform::json::parse(bytes);
  if (!document) return platform::Unexpected(document.error());
  if (!document->is_array()) {
    return platform::Unexpected(JsonError{"Custom recipes are not a JSON array"});
  }
  std::vector<CustomRecipe> recipes;
  recipes.reserve(document->size());
  // The first failing object fails the whole list, and no partial list is returned.
  for (std::size_t index = 0; index < document->size(); ++index) {
    auto recipe = decodeOne((*document)[index], index, epoch);
    if (!recipe) return platform::Unexpected(recipe.error());
    recipes.push_back(std::move(*recipe));
  }
  return recipes;
}

}  // namespace ombri

// Mixes the fields in declaration order, including every recipeDict key and value in the map's
// sorted order and each picture name, so recipes that compare equal hash equal.
std::size_t std::hash<ombri::CustomRecipe>::operator()(const ombri::CustomRecipe& recipe) const {
  std::size_t seed = 0;
  const auto mix = [&seed](std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  const std::hash<std::string> text;
  mix(text(recipe.id));
  mix(std::hash<std::chrono::system_clock::rep>{}(recipe.date.time_since_epoch().count()));
  mix(text(recipe.name));
  for (const auto& [key, value] : recipe.recipeDict) {
    mix(text(key));
    mix(text(value));
  }
  mix(static_cast<std::size_t>(recipe.orderType));
  for (const std::string& name : recipe.imageFilenames) mix(text(name));
  return seed;
}
