/*
 * Builds the recipe list's content and reuses it. content() snapshots the stores' shared pointers
 * and rebuilds only when one of them, or the order, differs from the held inputs. A rebuild in
 * turn reuses three sets of derived data: what depends on the catalogue alone, what depends on the
 * custom recipes alone, and the colour map built from the favourites and colour pairs, each keyed
 * by the pointers it was made from. A new filter therefore only filters and orders again.
 * Positions address the catalogue and then the custom recipes as one sequence. Content holds
 * shared pointers to everything it reads, so an earlier Content stays usable after the cache moves
 * on.
 */
#include "core/RecipeListCache.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace ombri {
namespace {

// For each recipe, how many before it in the list have the same "Recipe ID" (a missing one
// counting as the empty text).
std::shared_ptr<const std::vector<std::uint32_t>> occurrencesOf(std::span<const Recipe> recipes) {
  auto occurrences = std::make_shared<std::vector<std::uint32_t>>();
  occurrences->reserve(recipes.size());
  // The keys view the recipes' own cell texts, which stay in place because the recipes are only
  // read. The ids A, B, A and one missing id give 0, 0, 1, 0.
  std::unordered_map<std::string_view, std::uint32_t> seen;
  seen.reserve(recipes.size());
  for (const Recipe& recipe : recipes) {
    const std::string_view id =
        recipe.dict.value(ExcelHeader::RecipeID).value_or(std::string_view{});
    occurrences->push_back(seen[id]++);
  }
  return occurrences;
}

}  // namespace

const Recipe& RecipeListCache::Content::at(std::size_t position) const {
  // Positions past the catalogue are offsets into the custom list, whose at() throws when the
  // offset is also out of range.
  return position < catalogue->size() ? (*catalogue)[position]
                                      : custom->at(position - catalogue->size());
}

std::uint32_t RecipeListCache::Content::occurrenceAt(std::size_t position) const {
  return position < catalogue->size() ? (*catalogueOccurrences)[position]
                                      : customOccurrences->at(position - catalogue->size());
}

std::optional<FavoritesColor> RecipeListCache::Content::favoriteColorOf(
    const std::string& recipeId) const {
  const auto found = favoriteColors->find(recipeId);
  if (found == favoriteColors->end()) return std::nullopt;
  return found->second;
}

std::shared_ptr<const RecipeListCache::Content> RecipeListCache::content(
    const DataObserver& dataObserver, const CustomRecipesObserver& customRecipesObserver,
    NameOrder order) {
  Inputs inputs{dataObserver.recipes.snapshot(),   customRecipesObserver.customRecipes.snapshot(),
                dataObserver.favorites.snapshot(), dataObserver.favoritesColors.snapshot(),
                dataObserver.filter.snapshot(),    order};
  // The first call has no content yet, so it always builds.
  if (!content_ || inputs != inputs_) {
    content_ = makeContent(inputs);
    inputs_ = std::move(inputs);
  }
  return content_;
}

const RecipeListCache::CatalogueFacts& RecipeListCache::catalogueFacts(
    std::shared_ptr<const std::vector<Recipe>> recipes) {
  // Only the pointer is compared, so a store that assigns an equal catalogue still causes a
  // rebuild.
  if (catalogue_ && catalogue_->recipes == recipes) return *catalogue_;
  auto facts = std::make_unique<CatalogueFacts>();
  facts->names = RecipeNameIndex(*recipes);
  facts->occurrences = occurrencesOf(*recipes);
  // The collections come from an unfiltered listing, so every present Collection text, sorted and
  // without duplicates, gets an index whatever the filter is.
  facts->collections = RecipeListing(*recipes, {}, {}, defaultFilter).availableCollections();
  std::unordered_map<std::string_view, std::uint32_t> indexOf;
  for (std::uint32_t index = 0; index < facts->collections.size(); ++index) {
    indexOf.emplace(facts->collections[index], index);
  }
  facts->collectionOfPosition.reserve(recipes->size());
  for (const Recipe& recipe : *recipes) {
    const auto collection = recipe.dict.value(ExcelHeader::Collection);
    // This at() cannot miss: by construction every present Collection cell is among the
    // collections, an empty text included.
    facts->collectionOfPosition.push_back(collection ? indexOf.at(*collection) : kNoCollection);
  }
  // The pointer is moved in last because the loops above still read through it.
  facts->recipes = std::move(recipes);
  catalogue_ = std::move(facts);
  return *catalogue_;
}

const RecipeListCache::CustomFacts& RecipeListCache::customFacts(
    std::shared_ptr<const std::vector<CustomRecipe>> source) {
  if (custom_ && custom_->source == source) return *custom_;
  auto facts = std::make_unique<CustomFacts>();
  auto recipes = std::make_shared<std::vector<Recipe>>();
  recipes->reserve(source->size());
  for (const CustomRecipe& recipe : *source) recipes->push_back(recipe.asRecipe());
  facts->occurrences = occurrencesOf(*recipes);
  facts->recipes = std::move(recipes);
  facts->source = std::move(source);
  custom_ = std::move(facts);
  return *custom_;
}

std::shared_ptr<const RecipeListCache::Content> RecipeListCache::makeContent(const Inputs& inputs) {
  // These run first because fillFlat and fillGrouped read catalogue_ directly, and it must already
  // describe this catalogue.
  const CatalogueFacts& catalogue = catalogueFacts(inputs.catalogue);
  const CustomFacts& custom = customFacts(inputs.custom);
  auto content = std::make_shared<Content>();
  content->catalogue = catalogue.recipes;
  content->custom = custom.recipes;
  content->catalogueOccurrences = catalogue.occurrences;
  content->customOccurrences = custom.occurrences;
  content->favoriteColors = favoriteColors(inputs);
  content->isGrouped = inputs.filter->groupByCollection;
  const RecipeListing listing(*inputs.catalogue, *inputs.favorites, *inputs.favoritesColors,
                              *inputs.filter);
  if (content->isGrouped) {
    fillGrouped(*content, listing, inputs.order);
  } else {
    fillFlat(*content, listing, inputs.order);
  }
  return content;
}

std::shared_ptr<const std::unordered_map<std::string, FavoritesColor>>
RecipeListCache::favoriteColors(const Inputs& inputs) {
  if (favoriteColors_ && mappedFavorites_ == inputs.favorites &&
      mappedColors_ == inputs.favoritesColors) {
    return favoriteColors_;
  }
  std::unordered_map<std::string_view, FavoritesColor> pairs;
  // The first pair of a recipe decides its colour.
  for (const FavoritesColorPair& pair : *inputs.favoritesColors) {
    pairs.try_emplace(pair.recipeId, pair.color);
  }
  auto colors = std::make_shared<std::unordered_map<std::string, FavoritesColor>>();
  for (const std::string& id : *inputs.favorites) {
    const auto pair = pairs.find(id);
    // A favourite without a colour pair is yellow, and a favourite listed twice is mapped only
    // once.
    colors->try_emplace(id, pair == pairs.end() ? FavoritesColor::yellow : pair->second);
  }
  mappedFavorites_ = inputs.favorites;
  mappedColors_ = inputs.favoritesColors;
  favoriteColors_ = std::move(colors);
  return favoriteColors_;
}

// Each part is filtered and ordered on its own and the (few) custom recipes are then placed
// among the catalogue ones, after those they tie with, as ordering the two together would.
void RecipeListCache::fillFlat(Content& content, const RecipeListing& listing,
                               NameOrder order) const {
  const std::vector<Recipe>& catalogue = *content.catalogue;
  std::vector<std::size_t> positions = listing.filteredIndices(catalogue, order, catalogue_->names);
  for (std::size_t custom : listing.filteredIndices(*content.custom, order)) {
    const Recipe& recipe = (*content.custom)[custom];
    // upper_bound finds the first shown recipe that sorts strictly after this one, so the custom
    // recipe lands after every recipe it ties with. content.at is needed because earlier custom
    // recipes are already in positions. Custom recipes that tie with each other keep their own
    // filtered order.
    auto place = std::upper_bound(positions.begin(), positions.end(), recipe,
                                  [&](const Recipe& value, std::size_t position) {
                                    return listing.recipeOrder(value, content.at(position), order);
                                  });
    // The index is offset by the catalogue's size so that it addresses the custom list.
    positions.insert(place, catalogue.size() + custom);
  }
  content.flat = std::move(positions);
}

// One ordering of the whole catalogue, dealt out by collection: a stable order of a part is
// the part of the stable order of the whole.
void RecipeListCache::fillGrouped(Content& content, const RecipeListing& listing,
                                  NameOrder order) const {
  content.mine = listing.filteredIndices(*content.custom, order);
  for (std::size_t& position : content.mine) position += content.catalogue->size();
  std::vector<std::vector<std::size_t>> members(catalogue_->collections.size());
  for (std::size_t position :
       listing.filteredIndices(*content.catalogue, order, catalogue_->names)) {
    const std::uint32_t collection = catalogue_->collectionOfPosition[position];
    // When the list is grouped, a catalogue recipe without a Collection cell appears in no
    // section.
    if (collection != kNoCollection) members[collection].push_back(position);
  }
  for (std::size_t index = 0; index < members.size(); ++index) {
    // A collection whose recipes all fail the filter gets no section; the others stay in sorted
    // collection order.
    if (members[index].empty()) continue;
    content.collections.push_back({catalogue_->collections[index], std::move(members[index])});
  }
}

}  // namespace ombri
