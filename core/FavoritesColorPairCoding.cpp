/*
 * Converts colour-group pairs to and from JSON with nlohmann::json. A single pair becomes an
 * object of two strings, and a list becomes an array of such objects, encoded to or parsed from
 * text through the platform JSON helpers. Decoding checks the shape step by step and returns the
 * first error it meets; colour names are read by decodeFavoritesColor.
 */
#include "core/FavoritesColorPairCoding.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/json/JsonCoding.h"

namespace ombri {
namespace {

using platform::Unexpected;
using platform::json::JsonError;

}  // namespace

nlohmann::json toJson(const FavoritesColorPair& pair) {
  return nlohmann::json{{"recipeId", pair.recipeId}, {"color", std::string(rawValue(pair.color))}};
}

platform::Expected<FavoritesColorPair, JsonError> favoritesColorPairFromJson(
    const nlohmann::json& value) {
  if (!value.is_object())
    return platform::json::jsonFailure("Expected an object for a favourite's colour.");
  const auto recipeId = value.find("recipeId");
  if (recipeId == value.end() || !recipeId->is_string()) {
    return platform::json::jsonFailure("Expected a string under \"recipeId\".");
  }
  const auto color = value.find("color");
  if (color == value.end() || !color->is_string()) {
    return platform::json::jsonFailure("Expected a string under \"color\".");
  }
  // get_ref reads the string in place, which needs the is_string check above because it throws for
  // any other JSON type; an unknown name passes on the colour decoder's own error.
  auto decoded = decodeFavoritesColor(color->get_ref<const std::string&>());
  if (!decoded) return Unexpected(decoded.error());
  return FavoritesColorPair{recipeId->get<std::string>(), *decoded};
}

platform::Expected<std::string, JsonError> encodeFavoritesColorPairs(
    const std::vector<FavoritesColorPair>& pairs) {
  nlohmann::json array = nlohmann::json::array();
  for (const FavoritesColorPair& pair : pairs) array.push_back(toJson(pair));
  return platform::json::encode(array);
}

platform::Expected<std::vector<FavoritesColorPair>, JsonError> decodeFavoritesColorPairs(
    std::string_view bytes) {
  auto document = platform::json::parse(bytes);
  if (!document) return Unexpected(document.error());
  if (!document->is_array())
    return platform::json::jsonFailure("Expected an array of favourites' colours.");
  std::vector<FavoritesColorPair> pairs;
  // On success the reserved size is exact; a failing element returns early and drops the pairs
  // built so far.
  pairs.reserve(document->size());
  for (const nlohmann::json& element : *document) {
    auto pair = favoritesColorPairFromJson(element);
    if (!pair) return Unexpected(pair.error());
    pairs.push_back(std::move(*pair));
  }
  return pairs;
}

}  // namespace ombri
