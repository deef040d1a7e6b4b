// What the root screen shows beside or above its list: a recipe (from the catalogue or a
// converted custom recipe), a random recipe screen known by its token, or the gallery. Values
// of the compact layout's navigation path and of the split view's selection.
//
//   auto destination = RecipesViewDestination::recipe(match);
//   destination.id();   // the recipe's "Recipe ID", "gallery", or the random token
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
  static RecipesViewDestination recipe(Recipe recipe);
  static RecipesViewDestination random(std::string token);
  static RecipesViewDestination gallery();

  // The recipe's "Recipe ID" (empty when absent), the random token, or "gallery".
  std::string id() const;
  const Payload& payload() const { return payload_; }
  // The recipe of a `recipe` destination; null for the other cases.
  const Recipe* recipeValue() const { return std::get_if<Recipe>(&payload_); }

  bool operator==(const RecipesViewDestination&) const = default;

 private:
  explicit RecipesViewDestination(Payload payload) : payload_(std::move(payload)) {}
  Payload payload_;
};

}  // namespace ombri

// Agrees with equality: the case first, then the payload. A recipe's cells are hashed
// independently of their order, with their count and the custom flag mixed in.
template <>
struct std::hash<ombri::RecipesViewDestination> {
  std::size_t operator()(const ombri::RecipesViewDestination& destination) const;
};
