/*
 * Encodes favourites as a JSON array and notes as a JSON object through the shared coder. Decoding
 * parses first, then checks the top-level type and every element. At the first mismatch it returns
 * a JsonError naming the type it found, never partial data.
 */
#include "backup/BackupRecords.h"

#include "platform/json/JsonCoding.h"

namespace ombri {
namespace {

using platform::Unexpected;
using platform::json::JsonError;

}  // namespace

nlohmann::json favoritesListJson(const std::vector<std::string>& favorites) {
  return nlohmann::json(favorites);
}

nlohmann::json notesMapJson(const NotesMap& notes) { return nlohmann::json(notes); }

platform::Expected<std::string, JsonError> encodeFavoritesList(
    const std::vector<std::string>& favorites) {
  return platform::json::encode(favoritesListJson(favorites));
}

platform::Expected<std::vector<std::string>, JsonError> decodeFavoritesList(
    std::string_view bytes) {
  auto document = platform::json::parse(bytes);
  if (!document) return Unexpected(document.error());
  if (!document->is_array())
    return Unexpected(JsonError{"Expected an array of recipe ids, found " +
                                std::string(document->type_name()) + "."});
  std::vector<std::string> favorites;
  favorites.reserve(document->size());
  // Example: ["12", 40] stops at 40 with "Expected a recipe id as text, found number."
  for (const nlohmann::json& element : *document) {
    if (!element.is_string())
      return Unexpected(JsonError{"Expected a recipe id as text, found " +
                                  std::string(element.type_name()) + "."});
    favorites.push_back(element.get<std::string>());
  }
  return favorites;
}

platform::Expected<std::string, JsonError> encodeNotesMap(const NotesMap& notes) {
  return platform::json::encode(notesMapJson(notes));
}

platform::Expected<NotesMap, JsonError> decodeNotesMap(std::string_view bytes) {
  auto document = platform::json::parse(bytes);
  if (!document) return Unexpected(document.error());
  if (!document->is_object())
    return Unexpected(JsonError{"Expected an object of notes, found " +
                                std::string(document->type_name()) + "."});
  NotesMap notes;
  // An empty object gives an empty map; the ids are kept as they stand, unchecked.
  for (const auto& [id, text] : document->items()) {
    if (!text.is_string())
      return Unexpected(
          JsonError{"Expected a note as text, found " + std::string(text.type_name()) + "."});
    notes[id] = text.get<std::string>();
  }
  return notes;
}

}  // namespace ombri
