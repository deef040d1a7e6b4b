/*
 * Filters recipe lists and puts them in order. A recipe passes when its name, case-folded by the
 * locale, contains the trimmed search text and it also matches the filter's first camera, first
 * effect and colour choice. Survivors are ordered by favourite rank, then by name in the chosen
 * direction. filteredIndices has two paths: one builds a collation key for each survivor and
 * stable-sorts them; the other reads a RecipeNameIndex's folded names and name order and buckets
 * the survivors by rank without comparing any. recipeOrder compares a single pair by the same
 * rules, for merging into a list that is already ordered. The available functions list the
 * catalogue's distinct cell texts.
 */
#include "core/RecipeListing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/RecipeNameCollation.h"
#include "core/RecipeNameFolding.h"

namespace ombri {
namespace {

// Favourites rank by colour group (yellow 0 ... purple 4); everything else after them.
using Rank = std::uint8_t;
// This is one past the highest colour rank, so every recipe that is not a favourite sorts after
// all favourites.
constexpr Rank kNotFavoriteRank = kFavoritesColorCount;

std::string_view nameOf(const Recipe& recipe) {
  return recipe.dict.value(ExcelHeader::Recipe).value_or(std::string_view{});
}

std::string_view idOf(const Recipe& recipe) {
  return recipe.dict.value(ExcelHeader::RecipeID).value_or(std::string_view{});
}

bool cellEquals(const Recipe& recipe, ExcelHeader header, std::string_view text) {
  const std::optional<std::string_view> cell = recipe.dict.value(header);
  return cell && *cell == text;
}

const std::string* firstEntry(const std::optional<std::vector<std::string>>& list) {
  if (!list || list->empty()) return nullptr;
  return &list->front();
}

// The rank of every favourite, looked up in constant time; built once per list computation.
class FavoriteRanks {
 public:
  FavoriteRanks(std::span<const std::string> favorites,
                std::span<const FavoritesColorPair> favoritesColors) {
    std::unordered_map<std::string_view, FavoritesColor> colors;
    colors.reserve(favoritesColors.size());
    // The first pair of a recipe decides its colour.
    for (const FavoritesColorPair& pair : favoritesColors)
      colors.try_emplace(pair.recipeId, pair.color);
    ranks_.reserve(favorites.size());
    for (const std::string& id : favorites) {
      const auto color = colors.find(id);
      // A favourite without a colour pair ranks 0, just as rankOf gives it yellow, and try_emplace
      // keeps one rank for an id listed twice. The keys view the caller's favourites, which must
      // outlive this object.
      ranks_.try_emplace(id, color == colors.end() ? Rank{0} : static_cast<Rank>(color->second));
    }
  }

  Rank of(std::string_view recipeId) const {
    const auto found = ranks_.find(recipeId);
    return found == ranks_.end() ? kNotFavoriteRank : found->second;
  }

 private:
  std::unordered_map<std::string_view, Rank> ranks_;
};

// The same rank by a plain scan, for comparing one pair of recipes.
Rank rankOf(std::string_view recipeId, std::span<const std::string> favorites,
            std::span<const FavoritesColorPair> favoritesColors) {
  // These are linear scans, meant for comparing one pair; FavoriteRanks serves a whole list.
  if (std::find(favorites.begin(), favorites.end(), recipeId) == favorites.end()) {
    return kNotFavoriteRank;
  }
  for (const FavoritesColorPair& pair : favoritesColors) {
    if (pair.recipeId == recipeId) return static_cast<Rank>(pair.color);
  }
  return static_cast<Rank>(FavoritesColor::yellow);
}

// Case-insensitive containment of the trimmed search text in names, by the locale's rules: the
// query is folded once, each name as it comes or, from a name index, already.
class NameSearch {
 public:
  // Members are initialised in declaration order, and foldedQuery_ is made from trimmed_, so
  // trimmed_ must stay declared before it.
  NameSearch(std::string_view query, const LocaleText& localeText)
      : folding_(localeText),
        trimmed_(trimmingWhiteSpaceAndLineBreaks(query)),
        foldedQuery_(localeText.caseFolded(trimmed_)) {}

  bool isEmpty() const { return trimmed_.empty(); }

  // This is not const because scratch_ is reused for every name, so once it has grown, folding
  // costs no allocation per recipe.
  bool matches(std::string_view name) {
    if (isEmpty()) return true;
    scratch_.clear();
    folding_.appendFolded(name, scratch_);
    return matchesFolded(scratch_);
  }
  bool matchesFolded(std::string_view foldedName) const {
    // A query made only of blanks trims to empty and so matches every name.
    return isEmpty() || foldedName.find(foldedQuery_) != std::string_view::npos;
  }

 private:
  RecipeNameFolding folding_;
  std::string_view trimmed_;
  std::string foldedQuery_;
  std::string scratch_;
};

bool matchesChoices(const Recipe& recipe, const RecipeFilter& filter) {
  if (const std::string* camera = firstEntry(filter.cameras)) {
    // Whole trimmed camera names are compared, so a filter of "GR III" does not pass a recipe that
    // lists only "GR IIIx".
    const std::vector<std::string> cameras = recipe.cameras();
    if (std::find(cameras.begin(), cameras.end(), *camera) == cameras.end()) return false;
  }
  if (const std::string* effect = firstEntry(filter.effects)) {
    // An effect choice passes when either the Effect cell or the Image Setting cell equals it
    // exactly.
    if (!cellEquals(recipe, ExcelHeader::Effect, *effect) &&
        !cellEquals(recipe, ExcelHeader::ImageSetting, *effect)) {
      return false;
    }
  }
  // A recipe with no ColorOrBW cell fails any colour choice.
  return !filter.colorOrBW || cellEquals(recipe, ExcelHeader::ColorOrBW, *filter.colorOrBW);
}

// Byte order equals code point order for UTF-8.
std::vector<std::string> sortedUnique(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  // unique removes only adjacent repeats, so it has to come after the sort.
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

std::vector<std::string> cellTexts(std::span<const Recipe> recipes, ExcelHeader header) {
  std::vector<std::string> texts;
  for (const Recipe& recipe : recipes) {
    // Absent cells are skipped, but a present empty text is listed as an empty entry.
    if (auto cell = recipe.dict.value(header)) texts.emplace_back(*cell);
  }
  return sortedUnique(std::move(texts));
}

// One survivor to sort: its rank, its name's collation key (a slice of one shared buffer, so
// the keys cost no allocation each) with the key's first eight bytes as a number, which decides
// most comparisons without touching the buffer, and its place in the input.
struct SortEntry {
  Rank rank;
  std::uint64_t keyPrefix;
  std::uint32_t keyBegin;
  std::uint32_t keyEnd;
  std::size_t index;
};

// Keys hold no zero byte, so padding a short key with zeros keeps byte order.
std::uint64_t prefixOf(std::string_view key) {
  std::uint64_t prefix = 0;
  for (std::size_t index = 0; index < 8; ++index) {
    const auto byte = index < key.size() ? static_cast<unsigned char>(key[index]) : 0u;
    // Bytes are packed from the high end first, so comparing the numbers compares the first eight
    // bytes in order: "ab" gives a, b and six zeros, which is below "abc" because the third byte
    // of "abc" is not zero.
    prefix = (prefix << 8) | byte;
  }
  return prefix;
}

// True when `a` sorts before `b` by rank, then by ascending key.
bool entryBefore(const SortEntry& a, const SortEntry& b, std::string_view keys) {
  if (a.keyPrefix != b.keyPrefix) return a.keyPrefix < b.keyPrefix;
  const auto rest = [keys](const SortEntry& entry) {
    // For a key shorter than eight bytes, begin is clamped to the key's end, leaving an empty
    // rest; two such keys with equal prefixes then compare equal.
    const std::uint32_t begin = std::min(entry.keyBegin + 8, entry.keyEnd);
    return keys.substr(begin, entry.keyEnd - begin);
  };
  return rest(a) < rest(b);
}

std::vector<Recipe> copiesAt(std::span<const Recipe> recipeList,
                             const std::vector<std::size_t>& positions) {
  std::vector<Recipe> result;
  result.reserve(positions.size());
  for (std::size_t position : positions) result.push_back(recipeList[position]);
  return result;
}

}  // namespace

RecipeListing::RecipeListing(std::span<const Recipe> catalogue,
                             std::span<const std::string> favorites,
                             std::span<const FavoritesColorPair> favoritesColors,
                             const RecipeFilter& filter, const LocaleText& localeText)
    : catalogue_(catalogue),
      favorites_(favorites),
      favoritesColors_(favoritesColors),
      filter_(filter),
      localeText_(localeText) {}

bool RecipeListing::matchesFilter(const Recipe& recipe) const {
  // A NameSearch is built on each call, so the query is folded every time; matchingIndices folds
  // it once for a whole list.
  NameSearch search(filter_.searchQuery, localeText_);
  return search.matches(nameOf(recipe)) && matchesChoices(recipe, filter_);
}

std::vector<std::size_t> RecipeListing::matchingIndices(std::span<const Recipe> recipeList) const {
  NameSearch search(filter_.searchQuery, localeText_);
  std::vector<std::size_t> indices;
  for (std::size_t index = 0; index < recipeList.size(); ++index) {
    const Recipe& recipe = recipeList[index];
    if (search.matches(nameOf(recipe)) && matchesChoices(recipe, filter_)) indices.push_back(index);
  }
  return indices;
}

std::vector<std::size_t> RecipeListing::filteredIndices(std::span<const Recipe> recipeList,
                                                        NameOrder order) const {
  NameSearch search(filter_.searchQuery, localeText_);
  const FavoriteRanks ranks(favorites_, favoritesColors_);
  RecipeNameCollation collation(localeText_);
  std::vector<SortEntry> entries;
  std::string keys;
  for (std::size_t index = 0; index < recipeList.size(); ++index) {
    const Recipe& recipe = recipeList[index];
    if (!search.matches(nameOf(recipe)) || !matchesChoices(recipe, filter_)) continue;
    const auto keyBegin = static_cast<std::uint32_t>(keys.size());
    collation.appendSortKey(nameOf(recipe), keys);
    const auto keyEnd = static_cast<std::uint32_t>(keys.size());
    // Entries keep offsets instead of views because keys may reallocate as later keys are
    // appended. Views are taken only from allKeys, once the buffer is final.
    const std::string_view key = std::string_view(keys).substr(keyBegin);
    entries.push_back({ranks.of(idOf(recipe)), prefixOf(key), keyBegin, keyEnd, index});
  }
  const std::string_view allKeys = keys;
  const bool descending = order == NameOrder::descending;
  // Both comparisons are strict, and descending swaps the arguments of entryBefore instead of
  // negating its result. With the stable sort, entries whose rank and key are equal therefore stay
  // in list order in either direction.
  std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return descending ? entryBefore(b, a, allKeys) : entryBefore(a, b, allKeys);
  });
  std::vector<std::size_t> indices;
  indices.reserve(entries.size());
  for (const SortEntry& entry : entries) indices.push_back(entry.index);
  return indices;
}

// The survivors' favourite ranks are found in list order (the recipes are read front to
// back), then the positions are dealt out by name order into one run per rank.
std::vector<std::size_t> RecipeListing::filteredIndices(std::span<const Recipe> recipeList,
                                                        NameOrder order,
                                                        const RecipeNameIndex& names) const {
  // An index whose size differs from the list's cannot describe the list, so the general path is
  // used instead.
  if (names.size() != recipeList.size()) return filteredIndices(recipeList, order);
  NameSearch search(filter_.searchQuery, localeText_);
  const FavoriteRanks favoriteRanks(favorites_, favoritesColors_);
  constexpr Rank kDropped = kNotFavoriteRank + 1;
  std::vector<Rank> rankOfPosition(recipeList.size(), kDropped);
  // starts counts the survivors of each rank one slot ahead, so the prefix sums below turn the
  // counts into each rank's first output slot.
  std::array<std::size_t, kDropped + 1> starts{};
  for (std::size_t position = 0; position < recipeList.size(); ++position) {
    const Recipe& recipe = recipeList[position];
    if (!search.matchesFolded(names.foldedNameAt(position))) continue;
    if (!matchesChoices(recipe, filter_)) continue;
    // With no favourites, every survivor ranks as a non-favourite and no lookup is made.
    const Rank rank = favorites_.empty() ? kNotFavoriteRank : favoriteRanks.of(idOf(recipe));
    rankOfPosition[position] = rank;
    ++starts[rank + 1];
  }
  // Counts of 2 yellow favourites and 3 non-favourites become starts of 0, 2, 2, 2, 2, 2, 5; the
  // last value is the number of survivors.
  for (std::size_t rank = 1; rank < starts.size(); ++rank) starts[rank] += starts[rank - 1];
  std::vector<std::size_t> indices(starts[kDropped]);
  const auto deal = [&](std::uint32_t position) {
    const Rank rank = rankOfPosition[position];
    // Each survivor takes the next slot in its rank's run, so within a run the positions follow
    // name order; dropped positions are skipped.
    if (rank != kDropped) indices[starts[rank]++] = position;
  };
  const std::span<const std::uint32_t> byName = names.positionsByName();
  if (order == NameOrder::ascending) {
    for (std::uint32_t position : byName) deal(position);
    return indices;
  }
  // Runs of equal names from the last to the first, each run in list order.
  std::size_t end = byName.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && names.rankAt(byName[begin - 1]) == names.rankAt(byName[end - 1])) --begin;
    for (std::size_t index = begin; index < end; ++index) deal(byName[index]);
    end = begin;
  }
  return indices;
}

std::vector<Recipe> RecipeListing::filteredRecipes(std::span<const Recipe> recipeList,
                                                   NameOrder order) const {
  return copiesAt(recipeList, filteredIndices(recipeList, order));
}

std::vector<Recipe> RecipeListing::filteredRecipes(std::span<const Recipe> recipeList,
                                                   NameOrder order,
                                                   const RecipeNameIndex& names) const {
  return copiesAt(recipeList, filteredIndices(recipeList, order, names));
}

bool RecipeListing::recipeOrder(const Recipe& a, const Recipe& b, NameOrder order) const {
  const Rank rankA = rankOf(idOf(a), favorites_, favoritesColors_);
  const Rank rankB = rankOf(idOf(b), favorites_, favoritesColors_);
  if (rankA != rankB) return rankA < rankB;
  // Names are compared directly instead of through sort keys. Equal names give false both ways, so
  // a tie never counts as coming before.
  const int comparison = localeText_.compare(nameOf(a), nameOf(b));
  return order == NameOrder::descending ? comparison > 0 : comparison < 0;
}

std::vector<Recipe> RecipeListing::recipesInCollection(std::string_view collection,
                                                       NameOrder order) const {
  std::vector<Recipe> members;
  for (const Recipe& recipe : catalogue_) {
    // Only recipes whose Collection cell matches exactly are kept; those members are then filtered
    // and ordered by the general path.
    if (cellEquals(recipe, ExcelHeader::Collection, collection)) members.push_back(recipe);
  }
  return filteredRecipes(members, order);
}

std::vector<std::string> RecipeListing::availableCameras() const {
  std::vector<std::string> cameras;
  for (const Recipe& recipe : catalogue_) {
    std::vector<std::string> ofRecipe = recipe.cameras();
    // The cameras of every recipe are pooled first, then sorted and deduplicated once.
    std::move(ofRecipe.begin(), ofRecipe.end(), std::back_inserter(cameras));
  }
  return sortedUnique(std::move(cameras));
}

std::vector<std::string> RecipeListing::availableCollections() const {
  return cellTexts(catalogue_, ExcelHeader::Collection);
}

std::vector<std::string> RecipeListing::availableEffects() const {
  return cellTexts(catalogue_, ExcelHeader::Effect);
}

std::vector<std::string> RecipeListing::effectsForCamera(std::string_view camera) const {
  std::vector<std::string> effects;
  // GR and GR II always offer Standard and Vivid, even when no recipe lists them; these merge with
  // the recipes' effects, and duplicates are removed.
  if (camera == "GR" || camera == "GR II") effects = {"Standard", "Vivid"};
  for (const Recipe& recipe : catalogue_) {
    const auto effect = recipe.dict.value(ExcelHeader::Effect);
    if (!effect) continue;
    const std::vector<std::string> cameras = recipe.cameras();
    // Only recipes that name the camera exactly and also have an Effect cell add their effect.
    if (std::find(cameras.begin(), cameras.end(), camera) != cameras.end()) {
      effects.emplace_back(*effect);
    }
  }
  return sortedUnique(std::move(effects));
}

}  // namespace ombri
