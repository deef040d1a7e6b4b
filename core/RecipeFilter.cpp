/*
 * Renders a RecipeFilter as text in two forms: a short summary of the chosen camera, effect and
 * colour for display, and a log line that shows every field, with absent values written as nil.
 */
#include "core/RecipeFilter.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace ombri {
namespace {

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
  // An absent list prints nil and an empty one prints [], so the log tells the two apart.
  if (!list) return "nil";
  std::string text = "[";
  for (std::size_t index = 0; index < list->size(); ++index) {
    if (index > 0) text += ", ";
    text += quotedText((*list)[index]);
  }
  return text + "]";
}

}  // namespace

std::string filterSummary(const RecipeFilter& filter) {
  std::vector<std::string_view> parts;
  // These are views into the filter's own strings, which outlive this call.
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

}  // namespace ombri
