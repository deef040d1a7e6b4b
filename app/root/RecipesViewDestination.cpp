/*
 * Builds destinations through the factories, gives each one its identity text, and hashes them in
 * step with equality. A recipe's cells go into the hash through XOR, so their order does not
 * change it.
 */
#include "app/root/RecipesViewDestination.h"

#include <string_view>
#include <utility>

namespace ombri {
namespace {

// Each call mixes the value with shifted copies of the seed, so the order in which values are
// combined changes the result.
std::size_t combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t hashOfRecipe(const Recipe& recipe) {
  std::size_t entries = 0;
  std::size_t count = 0;
  recipe.dict.forEach([&](ExcelHeader header, std::string_view text) {
    entries ^=
        combine(std::hash<int>{}(static_cast<int>(header)), std::hash<std::string_view>{}(text));
    ++count;
  });
  // The cell count and the custom flag are mixed in after the cells.
  return combine(combine(entries, count), recipe.isSourcedFromCustomRecipe ? 1 : 0);
}

}  // namespace

RecipesViewDestination RecipesViewDestination::recipe(Recipe recipe, std::size_t occurrence) {
  return RecipesViewDestination(Payload(std::move(recipe)), occurrence);
}

RecipesViewDestination RecipesViewDestination::random(std::string token) {
  return RecipesViewDestination(Payload(Random{std::move(token)}));
}

RecipesViewDestination RecipesViewDestination::gallery() {
  return RecipesViewDestination(Payload(Gallery{}));
}

std::string RecipesViewDestination::id() const {
  if (const Recipe* value = recipeValue()) return recipeIdentity(*value, occurrence_);
  if (const auto* value = std::get_if<Random>(&payload_)) return value->token;
  return "gallery";
}

std::string RecipesViewDestination::recipeIdentity(const Recipe& recipe, std::size_t occurrence) {
  // The count stands before the colon and the id after it, so no id can forge another's.
  std::string identity = recipe.isSourcedFromCustomRecipe ? "custom" : "recipe";
  // For example, occurrence 1 of custom id A01 gives "custom#1:A01", and occurrence 0 gives
  // "custom:A01".
  if (occurrence > 0) identity += "#" + std::to_string(occurrence);
  return identity + ":" + recipe.id();
}

}  // namespace ombri

std::size_t std::hash<ombri::RecipesViewDestination>::operator()(
    const ombri::RecipesViewDestination& destination) const {
  using ombri::RecipesViewDestination;
  const auto& payload = destination.payload();
  std::size_t payloadHash = 0;
  if (const auto* recipe = std::get_if<ombri::Recipe>(&payload)) {
    payloadHash = ombri::hashOfRecipe(*recipe);
  } else if (const auto* random = std::get_if<RecipesViewDestination::Random>(&payload)) {
    payloadHash = std::hash<std::string>{}(random->token);
  }
  // payload.index() separates the cases (Recipe 0, Random 1, Gallery 2). A gallery's payload hash
  // stays 0, so only its index and occurrence count.
  return ombri::combine(ombri::combine(payload.index(), payloadHash), destination.occurrence());
}
