/*
 * Converts a RecipeFilter to and from an nlohmann::json object. Encoding goes through toJson and
 * then the platform encoder. Decoding parses the bytes and then checks the object's shape field by
 * field. Reading stops at the first field that is missing or has the wrong type and returns that
 * JsonError, so no partly filled filter is ever returned.
 */
#include "core/RecipeFilterCoding.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/json/JsonCoding.h"

namespace ombri {
namespace {

using platform::Unexpected;
using platform::json::JsonError;

// Absent and null both read as nothing; any other value must be an array of strings.
platform::Expected<std::optional<std::vector<std::string>>, JsonError> optionalTextList(
    const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  // A missing key and null both give an empty optional, while [] gives an optional holding an
  // empty list. Filtering and filterSummary still treat an empty list as no choice, because they
  // read only the first entry.
  if (found == object.end() || found->is_null()) return std::optional<std::vector<std::string>>{};
  if (!found->is_array())
    return platform::json::jsonFailure(std::string("Expected an array under \"") + key + "\".");
  std::vector<std::string> texts;
  texts.reserve(found->size());
  for (const nlohmann::json& element : *found) {
    // A single element that is not a string fails the whole field; it is not skipped.
    if (!element.is_string()) {
      return platform::json::jsonFailure(
          std::string("Expected only strings in the array under \"") + key + "\".");
    }
    texts.push_back(element.get<std::string>());
  }
  return std::optional<std::vector<std::string>>(std::move(texts));
}

}  // namespace

nlohmann::json toJson(const RecipeFilter& filter) {
  nlohmann::json object = {{"groupByCollection", filter.groupByCollection},
                           {"searchQuery", filter.searchQuery}};
  // Absent optionals are left out instead of being written as null. The reader takes a missing key
  // as absent, so both an absent list and an empty list survive a round trip.
  if (filter.cameras) object["cameras"] = *filter.cameras;
  if (filter.effects) object["effects"] = *filter.effects;
  if (filter.colorOrBW) object["colorOrBW"] = *filter.colorOrBW;
  return object;
}

platform::Expected<RecipeFilter, JsonError> recipeFilterFromJson(const nlohmann::json& value) {
  if (!value.is_object())
    return platform::json::jsonFailure("Expected an object for the recipe filter.");
  RecipeFilter filter;
  const auto group = value.find("groupByCollection");
  // Unlike the lists, these two keys are required: a missing key fails just as a value of the
  // wrong type does.
  if (group == value.end() || !group->is_boolean()) {
    return platform::json::jsonFailure("Expected a boolean under \"groupByCollection\".");
  }
  filter.groupByCollection = group->get<bool>();
  const auto search = value.find("searchQuery");
  if (search == value.end() || !search->is_string()) {
    return platform::json::jsonFailure("Expected a string under \"searchQuery\".");
  }
  filter.searchQuery = search->get<std::string>();
  auto cameras = optionalTextList(value, "cameras");
  if (!cameras) return Unexpected(cameras.error());
  filter.cameras = std::move(*cameras);
  auto effects = optionalTextList(value, "effects");
  if (!effects) return Unexpected(effects.error());
  filter.effects = std::move(*effects);
  const auto color = value.find("colorOrBW");
  if (color != value.end() && !color->is_null()) {
    if (!color->is_string())
      return platform::json::jsonFailure("Expected a string under \"colorOrBW\".");
    filter.colorOrBW = color->get<std::string>();
  }
  return filter;
}

platform::Expected<std::string, JsonError> encodeRecipeFilter(const RecipeFilter& filter) {
  return platform::json::encode(toJson(filter));
}

platform::Expected<RecipeFilter, JsonError> decodeRecipeFilter(std::string_view bytes) {
  auto document = platform::json::parse(bytes);
  if (!document) return Unexpected(document.error());
  return recipeFilterFromJson(*document);
}

}  // namespace ombri
