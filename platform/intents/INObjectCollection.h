// The options offered for an intent parameter: objects in sections, in the order the user sees
// them. Typed by the parameter's object type; a typed collection converts to an untyped one
// (INObjectCollection<INObject>) for the plug-in protocol, which knows no subclasses.
//
//   INObjectCollection<INObject> options({{.title = std::nullopt, .items = {tea, coffee}}});
//   nlohmann::json archive = options.archive();   // {"sections":[{"title":null,"items":[...]}]}
//   auto back = INObjectCollection<INObject>::fromArchive(archive);
#pragma once

#include <concepts>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/intents/INObject.h"
#include "platform/intents/INObjectSection.h"
#include "platform/intents/IntentsError.h"

namespace platform::intents {

template <class Object>
class INObjectCollection {
 public:
  INObjectCollection() = default;
  explicit INObjectCollection(std::vector<INObjectSection<Object>> sections)
      : sections_(std::move(sections)) {}
  // The same objects under their base type.
  template <class Derived>
  requires(
      std::derived_from<Derived, Object> &&
      !std::same_as<Derived, Object>) explicit INObjectCollection(const INObjectCollection<Derived>&
                                                                      typed) {
    for (const auto& section : typed.sections()) {
      sections_.push_back({section.title, {section.items.begin(), section.items.end()}});
    }
  }

  const std::vector<INObjectSection<Object>>& sections() const { return sections_; }
  // Every object of every section, in order.
  std::vector<Object> allItems() const {
    std::vector<Object> items;
    for (const auto& section : sections_)
      items.insert(items.end(), section.items.begin(), section.items.end());
    return items;
  }

  // {"sections": [{"title": text or null, "items": [object archive, ...]}, ...]}
  nlohmann::json archive() const {
    nlohmann::json sections = nlohmann::json::array();
    for (const auto& section : sections_) {
      nlohmann::json items = nlohmann::json::array();
      for (const auto& item : section.items) items.push_back(item.archive());
      sections.push_back({{"title", section.title ? nlohmann::json(*section.title) : nullptr},
                          {"items", std::move(items)}});
    }
    return {{"sections", std::move(sections)}};
  }

  // The collection of an archive; fails, saying where, on any member of the wrong form.
  static Expected<INObjectCollection, IntentsError> fromArchive(const nlohmann::json& archive) {
    if (!archive.is_object() || !archive.contains("sections") || !archive["sections"].is_array()) {
      return Unexpected(IntentsError{"a collection has no \"sections\" list"});
    }
    INObjectCollection collection;
    std::size_t index = 0;
    for (const auto& section : archive["sections"]) {
      auto decoded = decodeSection(section);
      if (!decoded) {
        return Unexpected(
            IntentsError{"section " + std::to_string(index) + ": " + decoded.error().description});
      }
      collection.sections_.push_back(std::move(*decoded));
      ++index;
    }
    return collection;
  }

  bool operator==(const INObjectCollection& other) const = default;

 private:
  static Expected<INObjectSection<Object>, IntentsError> decodeSection(
      const nlohmann::json& section) {
    if (!section.is_object()) return Unexpected(IntentsError{"not an object"});
    INObjectSection<Object> decoded;
    auto title = section.find("title");
    if (title != section.end() && !title->is_null()) {
      if (!title->is_string()) return Unexpected(IntentsError{"\"title\" is not text"});
      decoded.title = title->template get<std::string>();
    }
    auto items = section.find("items");
    if (items == section.end() || !items->is_array()) {
      return Unexpected(IntentsError{"\"items\" is missing or not a list"});
    }
    for (const auto& item : *items) {
      auto object = Object::fromArchive(item);
      if (!object) {
        return Unexpected(IntentsError{"item " + std::to_string(decoded.items.size()) + ": " +
                                       object.error().description});
      }
      decoded.items.push_back(std::move(*object));
    }
    return decoded;
  }

  std::vector<INObjectSection<Object>> sections_;
};

}  // namespace platform::intents
