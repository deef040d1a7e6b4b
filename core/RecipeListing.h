// The lists the screens show, derived from the catalogue, the favourites with their colour
// groups and the filter: search and filter matches, the favourites-first name order, the
// recipes of one collection and the choices the filter sheet offers. A view over its inputs,
// made for one computation; the inputs must outlive it.
//
//   RecipeListing listing(store.recipes.get(), store.favorites.get(),
//                         store.favoritesColors.get(), store.filter.get());
//   auto shown = listing.filteredRecipes(allRecipes, NameOrder::ascending);
//   auto positions = listing.filteredIndices(catalogue, NameOrder::ascending, catalogueNames);
//   auto cameras = listing.availableCameras();
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/FavoritesColorPair.h"
#include "core/LocaleText.h"
#include "core/Recipe.h"
#include "core/RecipeFilter.h"
#include "core/RecipeNameIndex.h"

namespace ombri {

// Which way names run within a group; favourites and colour groups keep their places.
enum class NameOrder : std::uint8_t {
  ascending,
  descending,
};

class RecipeListing {
 public:
  // `catalogue` is the catalogue's recipes (custom recipes are not in it). Names compare and
  // match by the rules of `localeText`, the user's current locale unless given.
  RecipeListing(std::span<const Recipe> catalogue, std::span<const std::string> favorites,
                std::span<const FavoritesColorPair> favoritesColors, const RecipeFilter& filter,
                const LocaleText& localeText = LocaleText::current());

  // The recipes of `recipeList` passing the search and the filter, in `recipeOrder`; recipes
  // the order does not separate keep their input order.
  std::vector<Recipe> filteredRecipes(std::span<const Recipe> recipeList, NameOrder order) const;
  // The same as positions in `recipeList`.
  std::vector<std::size_t> filteredIndices(std::span<const Recipe> recipeList,
                                           NameOrder order) const;
  // The same with the names already ranked and folded (`names` made from `recipeList`, as the
  // list keeps them with its catalogue): no collation and no folding of names, one pass over
  // the list and one over the ranks. An index of a list of another size is ignored.
  std::vector<std::size_t> filteredIndices(std::span<const Recipe> recipeList, NameOrder order,
                                           const RecipeNameIndex& names) const;
  std::vector<Recipe> filteredRecipes(std::span<const Recipe> recipeList, NameOrder order,
                                      const RecipeNameIndex& names) const;
  // True when `a` goes before `b`: favourites first, favourites by colour group (yellow when
  // without one), then by name in the locale's order, `order` reversing only the names.
  bool recipeOrder(const Recipe& a, const Recipe& b, NameOrder order) const;
  // True when the recipe passes the search text and the camera, effect and colour choices.
  bool matchesFilter(const Recipe& recipe) const;
  // The positions in `recipeList` of the recipes passing the search and the filter, in list
  // order: filteredIndices without the ordering, for callers that shuffle anyway.
  std::vector<std::size_t> matchingIndices(std::span<const Recipe> recipeList) const;

  // The catalogue recipes whose Collection cell is exactly `collection`, filtered and ordered.
  std::vector<Recipe> recipesInCollection(std::string_view collection, NameOrder order) const;

  // The cameras of all catalogue recipes, without duplicates, by code point (an empty entry
  // from a blank piece of a Camera cell is kept).
  std::vector<std::string> availableCameras() const;
  // The Collection (Effect) cells of the catalogue recipes that have one, likewise.
  std::vector<std::string> availableCollections() const;
  std::vector<std::string> availableEffects() const;
  // The Effect cells of the catalogue recipes made for exactly this camera, by code point;
  // "GR" and "GR II" also offer their image settings "Standard" and "Vivid".
  std::vector<std::string> effectsForCamera(std::string_view camera) const;

 private:
  std::span<const Recipe> catalogue_;
  std::span<const std::string> favorites_;
  std::span<const FavoritesColorPair> favoritesColors_;
  const RecipeFilter& filter_;
  const LocaleText& localeText_;
};

}  // namespace ombri
