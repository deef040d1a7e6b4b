// What the root screen shows beside or above its list: a recipe (from the catalogue or a
// converted custom recipe), a random recipe screen known by its token, or the gallery. Values
// of the compact layout's navigation path and of the split view's selection.
//
//   auto destination = RecipesViewDestination::recipe(match);
//   destination.id();   // "recipe:A01" for a recipe, "gallery", or the random token
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

#include "core/Recipe.h"

namespace ombri {

class RecipesViewDestination {
 public:
  struct Gallery {
    bool operator==(const Gallery&) const = default;
  };
  struct Random {
    std::string token;
    bool operator==(const Random&) const = default;
  };
  using Payload = std::variant<Recipe, Random, Gallery>;

  // The gallery; containers need a default value.
  RecipesViewDestination() : payload_(Gallery{}) {}
  // `occurrence` says which of the recipes of the same kind sharing its "Recipe ID" it is, in
  // its store's order: 0 for the first (the one a link to that id opens).
  static RecipesViewDestination recipe(Recipe recipe, std::size_t occurrence = 0);
  static RecipesViewDestination random(std::string token);
  static RecipesViewDestination gallery();

  // For a recipe recipeIdentity(), else the random token or "gallery".
  std::string id() const;
  // "recipe:" or "custom:" and the "Recipe ID" (empty when absent) for the first recipe with
  // that id, "recipe#1:" ... for the later ones: unique per row even where ids repeat.
  static std::string recipeIdentity(const Recipe& recipe, std::size_t occurrence);
  const Payload& payload() const { return payload_; }
  std::size_t occurrence() const { return occurrence_; }
  // The recipe of a `recipe` destination; null for the other cases.
  const Recipe* recipeValue() const { return std::get_if<Recipe>(&payload_); }

  bool operator==(const RecipesViewDestination&) const = default;

 private:
  explicit RecipesViewDestination(Payload payload, std::size_t occurrence = 0)
      : payload_(std::move(payload)), occurrence_(occurrence) {}
  Payload payload_;
  std::size_t occurrence_ = 0;
};

}  // namespace ombri

// Agrees with equality: the case first, then the payload. A recipe's cells are hashed
// independently of their order, with their count and the custom flag mixed in.
template <>
struct std::hash<ombri::RecipesViewDestination> {
  std::size_t operator()(const ombri::RecipesViewDestination& destination) const;
};
