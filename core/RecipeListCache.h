// The recipe list's content kept between frames: the catalogue and the custom recipes
// filtered, ordered and, when the filter says so, grouped by collection, made again only when
// the catalogue, the custom recipes, the favourites, the colours, the filter or the direction
// change. A frame that changes none of them (a note typed, a sheet opened) costs nothing here.
// Main thread, like the stores it reads.
//
//   RecipeListCache cache;                                   // kept by the screen
//   auto content = cache.content(store, customStore, NameOrder::ascending);  // every frame
//   for (std::size_t position : content->flat) show(content->at(position));
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CustomRecipe.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/FavoritesColor.h"
#include "core/FavoritesColorPair.h"
#include "core/Recipe.h"
#include "core/RecipeFilter.h"
#include "core/RecipeListing.h"
#include "core/RecipeNameIndex.h"

namespace ombri {

class RecipeListCache {
 public:
  // One collection's recipes passing the search and filters, ordered.
  struct Section {
    std::string collection;
    std::vector<std::size_t> positions;
  };

  // What the list shows, as positions: below the catalogue's size a catalogue recipe, from
  // there on a custom recipe (converted with asRecipe).
  struct Content {
    std::shared_ptr<const std::vector<Recipe>> catalogue;
    std::shared_ptr<const std::vector<Recipe>> custom;
    // How many recipes of the same "Recipe ID" come before each one in its own list: 0 for
    // the first. Tells rows sharing an id apart whatever the order shown.
    std::shared_ptr<const std::vector<std::uint32_t>> catalogueOccurrences;
    std::shared_ptr<const std::vector<std::uint32_t>> customOccurrences;
    bool isGrouped = false;
    // Not grouped: catalogue and custom recipes passing, in one order.
    std::vector<std::size_t> flat;
    // Grouped: the custom recipes passing ("My Recipes"), then each collection with recipes
    // passing, in the order of availableCollections.
    std::vector<std::size_t> mine;
    std::vector<Section> collections;
    // Every favourite's colour group (yellow without a pair), by "Recipe ID": a row finds its
    // star here in constant time, however many favourites there are.
    std::shared_ptr<const std::unordered_map<std::string, FavoritesColor>> favoriteColors;

    const Recipe& at(std::size_t position) const;
    std::uint32_t occurrenceAt(std::size_t position) const;
    // The colour group of a favourite; nothing for a recipe that is not one.
    std::optional<FavoritesColor> favoriteColorOf(const std::string& recipeId) const;
  };

  // The content for the stores' current values and `order`: the one made before when none of
  // them has changed since.
  std::shared_ptr<const Content> content(const DataObserver& dataObserver,
                                         const CustomRecipesObserver& customRecipesObserver,
                                         NameOrder order);

 private:
  // What depends on the catalogue alone.
  struct CatalogueFacts {
    std::shared_ptr<const std::vector<Recipe>> recipes;
    RecipeNameIndex names;
    std::shared_ptr<const std::vector<std::uint32_t>> occurrences;
    std::vector<std::string> collections;
    // Index into `collections` of each recipe's collection; kNoCollection without one.
    std::vector<std::uint32_t> collectionOfPosition;
  };
  // What depends on the custom recipes alone.
  struct CustomFacts {
    std::shared_ptr<const std::vector<CustomRecipe>> source;
    std::shared_ptr<const std::vector<Recipe>> recipes;
    std::shared_ptr<const std::vector<std::uint32_t>> occurrences;
  };
  // The inputs, held so that an unchanged pointer is an unchanged value: a store makes a new
  // value for every assignment, and no value the cache holds can be freed and its address
  // reused.
  struct Inputs {
    std::shared_ptr<const std::vector<Recipe>> catalogue;
    std::shared_ptr<const std::vector<CustomRecipe>> custom;
    std::shared_ptr<const std::vector<std::string>> favorites;
    std::shared_ptr<const std::vector<FavoritesColorPair>> favoritesColors;
    std::shared_ptr<const RecipeFilter> filter;
    NameOrder order = NameOrder::ascending;
    bool operator==(const Inputs&) const = default;
  };

  static constexpr std::uint32_t kNoCollection = UINT32_MAX;

  const CatalogueFacts& catalogueFacts(std::shared_ptr<const std::vector<Recipe>> recipes);
  const CustomFacts& customFacts(std::shared_ptr<const std::vector<CustomRecipe>> source);
  std::shared_ptr<const Content> makeContent(const Inputs& inputs);
  std::shared_ptr<const std::unordered_map<std::string, FavoritesColor>> favoriteColors(
      const Inputs& inputs);
  void fillFlat(Content& content, const RecipeListing& listing, NameOrder order) const;
  void fillGrouped(Content& content, const RecipeListing& listing, NameOrder order) const;

  std::unique_ptr<CatalogueFacts> catalogue_;
  std::unique_ptr<CustomFacts> custom_;
  // The favourites and colours the colour map was made from, and the map.
  std::shared_ptr<const std::vector<std::string>> mappedFavorites_;
  std::shared_ptr<const std::vector<FavoritesColorPair>> mappedColors_;
  std::shared_ptr<const std::unordered_map<std::string, FavoritesColor>> favoriteColors_;
  Inputs inputs_;
  std::shared_ptr<const Content> content_;
};

}  // namespace ombri
