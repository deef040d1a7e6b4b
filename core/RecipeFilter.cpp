#include "core/RecipeFilter.h"

#include <utility>

#include "platform/json/JsonCoding.h"

namespace ombri {
namespace {

using platform::Unexpected;
using platform::json::JsonError;

Unexpected<JsonError> failure(std::string description) {
  return Unexpected(JsonError{std::move(description)});
}

const std::string* firstEntry(const std::optional<std::vector<std::string>>& list) {
  if (!list || list->empty()) return nullptr;
  return &list->front();
}

// A JSON string literal; bytes that are not UTF-8 show as U+FFFD so the log line stays valid.
std::string quotedText(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string describe(const std::optional<std::vector<std::string>>& list) {
  if (!list) return "nil";
  std::string text = "[";
  for (std::size_t index = 0; index < list->size(); ++index) {
    if (index > 0) text += ", ";
    text += quotedText((*list)[index]);
  }
  return text + "]";
}

// Absent and null both read as nothing; any other value must be an array of strings.
platform::Expected<std::optional<std::vector<std::string>>, JsonError> optionalTextList(
    const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::vector<std::string>>{};
  if (!found->is_array()) return failure(std::string("Expected an array under \"") + key + "\".");
  std::vector<std::string> texts;
  texts.reserve(found->size());
  for (const nlohmann::json& element : *found) {
    if (!element.is_string()) {
      return failure(std::string("Expected only strings in the array under \"") + key + "\".");
    }
    texts.push_back(element.get<std::string>());
  }
  return std::optional<std::vector<std::string>>(std::move(texts));
}

}  // namespace

std::string filterSummary(const RecipeFilter& filter) {
  std::vector<std::string_view> parts;
  if (const std::string* camera = firstEntry(filter.cameras)) parts.push_back(*camera);
  if (const std::string* effect = firstEntry(filter.effects)) parts.push_back(*effect);
  if (filter.colorOrBW) parts.push_back(*filter.colorOrBW);
  if (parts.empty()) return "All";
  std::string summary;
  for (std::string_view part : parts) {
    if (!summary.empty()) summary += ", ";
    summary += part;
  }
  return summary;
}

std::string description(const RecipeFilter& filter) {
  return std::string("RecipeFilter(groupByCollection: ") +
         (filter.groupByCollection ? "true" : "false") + ", cameras: " + describe(filter.cameras) +
         ", effects: " + describe(filter.effects) +
         ", colorOrBW: " + (filter.colorOrBW ? quotedText(*filter.colorOrBW) : "nil") +
         ", searchQuery: " + quotedText(filter.searchQuery) + ")";
}

nlohmann::json toJson(const RecipeFilter& filter) {
  nlohmann::json object = {{"groupByCollection", filter.groupByCollection},
                           {"searchQuery", filter.searchQuery}};
  if (filter.cameras) object["cameras"] = *filter.cameras;
  if (filter.effects) object["effects"] = *filter.effects;
  if (filter.colorOrBW) object["colorOrBW"] = *filter.colorOrBW;
  return object;
}

platform::Expected<RecipeFilter, JsonError> recipeFilterFromJson(const nlohmann::json& value) {
  if (!value.is_object()) return failure("Expected an object for the recipe filter.");
  RecipeFilter filter;
  const auto group = value.find("groupByCollection");
  if (group == value.end() || !group->is_boolean()) {
    return failure("Expected a boolean under \"groupByCollection\".");
  }
  filter.groupByCollection = group->get<bool>();
  const auto search = value.find("searchQuery");
  if (search == value.end() || !search->is_string()) {
    return failure("Expected a string under \"searchQuery\".");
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
    if (!color->is_string()) return failure("Expected a string under \"colorOrBW\".");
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
