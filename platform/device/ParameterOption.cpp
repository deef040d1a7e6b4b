/*
 * Turns a plug-in's options answer into one flat list of parameter options. readOptionsAnswer
 * checks the answer's shape and its error field, walks every section's items in order, and hands
 * each item to readItem. The first malformed section or item fails the whole answer, so a partial
 * list is never returned.
 */
#include "platform/device/ParameterOption.h"

namespace platform::device {
namespace {

using nlohmann::json;

Expected<ParameterOption, std::string> readItem(const json& item) {
  if (!item.is_object() || !item.value("displayString", json()).is_string()) {
    return Unexpected(std::string("an option has no display string"));
  }
  // A missing identifier reads as empty text, so an option may carry only a display string; an
  // identifier of any other type is refused.
  auto identifier = item.value("identifier", json(""));
  if (!identifier.is_string()) return Unexpected(std::string("an option's identifier is not text"));
  return ParameterOption{.identifier = identifier, .displayString = item["displayString"]};
}

}  // namespace

Expected<std::vector<ParameterOption>, std::string> readOptionsAnswer(const json& answer) {
  if (!answer.is_object()) return Unexpected(std::string("the answer is not an object"));
  // Any non-null error value fails the answer, whatever its type; its JSON text is quoted in the
  // reason.
  if (auto error = answer.value("error", json()); !error.is_null()) {
    return Unexpected("the plug-in reported an error: " + error.dump());
  }
  auto collection = answer.value("collection", json());
  if (!collection.is_object() || !collection.value("sections", json()).is_array()) {
    return Unexpected(std::string("the answer has no collection with sections"));
  }
  std::vector<ParameterOption> options;
  for (const auto& section : collection["sections"]) {
    if (!section.is_object() || !section.value("items", json()).is_array()) {
      return Unexpected(std::string("a section has no items"));
    }
    for (const auto& item : section["items"]) {
      auto option = readItem(item);
      if (!option) return Unexpected(option.error());
      options.push_back(std::move(*option));
    }
  }
  return options;
}

}  // namespace platform::device
