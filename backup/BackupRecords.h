// The JSON forms of the backup's favourites list and notes map, written compactly and read as
// hostile text: anything but an array of texts, or an object of texts, is refused whole. The
// colour pairs and custom recipes use their own coders (FavoritesColorPair.h, CustomRecipe.h).
//
//   auto text = encodeFavoritesList({"12", "40"});   // ["12","40"]
//   auto notes = decodeNotesMap(R"({"12":"Bright days"})");
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/json/JsonError.h"

namespace ombri {

using NotesMap = std::map<std::string, std::string>;

platform::Expected<std::string, platform::json::JsonError> encodeFavoritesList(
    const std::vector<std::string>& favorites);
platform::Expected<std::vector<std::string>, platform::json::JsonError> decodeFavoritesList(
    std::string_view bytes);

platform::Expected<std::string, platform::json::JsonError> encodeNotesMap(const NotesMap& notes);
platform::Expected<NotesMap, platform::json::JsonError> decodeNotesMap(std::string_view bytes);

// The documents behind the texts, for callers that embed them in a larger document.
nlohmann::json favoritesListJson(const std::vector<std::string>& favorites);
nlohmann::json notesMapJson(const NotesMap& notes);

}  // namespace ombri
