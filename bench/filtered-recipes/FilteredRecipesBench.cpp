// The list recomputes on every keystroke of the search field, so filtering and ordering a large
// catalogue must stay within a small multiple of a plain byte sort of its names (the limit).
// The `Ranked` cases use the names ranked and folded once per catalogue (RecipeNameIndex), as
// the list keeps them; BM_RankNames is what making that index costs, once per catalogue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecipeListing.h"

namespace ombri {
namespace {

constexpr std::array<std::string_view, 16> kSyllables = {
    "ka", "Po", "tra", "ne",     "Gold", "li", "vé", "mo",
    "Ro", "sa", "ür",  "chrome", "xi",   "Be", "lu", "dan",
};
constexpr std::array<std::string_view, 4> kCameras = {"GR III", "GR IIIx", "GR IV", "GR, GR II"};

// `count` recipes with two- to four-syllable names (some capitalised, some not ASCII), ids
// "0".."count-1", and cameras and colour cells spread evenly.
struct Catalogue {
  std::vector<Recipe> recipes;
  std::vector<std::string> favorites;
  std::vector<FavoritesColorPair> favoritesColors;

  explicit Catalogue(std::size_t count) {
    std::mt19937 random(20240611);
    recipes.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
      std::string name;
      const std::size_t syllables = 2 + random() % 3;
      for (std::size_t part = 0; part < syllables; ++part) {
        name += kSyllables[random() % kSyllables.size()];
      }
      name += ' ';
      name += std::to_string(index % 97);
      Recipe recipe;
      recipe.dict.set(ExcelHeader::RecipeID, std::to_string(index));
      recipe.dict.set(ExcelHeader::Recipe, name);
      recipe.dict.set(ExcelHeader::Camera, kCameras[index % kCameras.size()]);
      recipe.dict.set(ExcelHeader::ColorOrBW, index % 3 == 0 ? "B&W" : "Color");
      recipe.dict.set(ExcelHeader::Effect, "Positive Film");
      recipes.push_back(std::move(recipe));
    }
    // One in twenty is a favourite; five in six of those have a colour pair, spread over the
    // five colours, the rest count as yellow.
    for (std::size_t index = 0; index < count; index += 20) {
      favorites.push_back(std::to_string(index));
      const std::size_t slot = (index / 20) % 6;
      if (slot < kFavoritesColorCount) {
        favoritesColors.push_back({std::to_string(index), allFavoritesColors()[slot]});
      }
    }
  }
};

const Catalogue& catalogue(std::size_t count) {
  static const Catalogue small(10'000);
  static const Catalogue large(100'000);
  return count == 10'000 ? small : large;
}

enum class Ranks { collatedEachCall, madeOnce };

void runFilteredRecipes(benchmark::State& state, std::string_view searchQuery,
                        Ranks ranks = Ranks::collatedEachCall) {
  const Catalogue& data = catalogue(static_cast<std::size_t>(state.range(0)));
  RecipeFilter filter = defaultFilter;
  filter.searchQuery = searchQuery;
  const RecipeListing listing(data.recipes, data.favorites, data.favoritesColors, filter);
  const RecipeNameIndex nameRanks =
      ranks == Ranks::madeOnce ? RecipeNameIndex(data.recipes) : RecipeNameIndex();
  std::size_t shown = 0;
  for (auto _ : state) {
    std::vector<Recipe> result =
        ranks == Ranks::madeOnce
            ? listing.filteredRecipes(data.recipes, NameOrder::ascending, nameRanks)
            : listing.filteredRecipes(data.recipes, NameOrder::ascending);
    shown = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["shown"] = static_cast<double>(shown);
}

// Typing the first letters of a name: most recipes still pass.
void BM_FilteredRecipesWithSearch(benchmark::State& state) { runFilteredRecipes(state, " a"); }
// A longer search that narrows the list.
void BM_FilteredRecipesNarrowSearch(benchmark::State& state) { runFilteredRecipes(state, "pot"); }
void BM_FilteredRecipesNoSearch(benchmark::State& state) { runFilteredRecipes(state, ""); }
void BM_FilteredRecipesNoSearchRanked(benchmark::State& state) {
  runFilteredRecipes(state, "", Ranks::madeOnce);
}
void BM_FilteredRecipesWithSearchRanked(benchmark::State& state) {
  runFilteredRecipes(state, " a", Ranks::madeOnce);
}

void BM_RankNames(benchmark::State& state) {
  const Catalogue& data = catalogue(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    RecipeNameIndex ranks(data.recipes);
    benchmark::DoNotOptimize(ranks.positionsByName().data());
  }
}

// The same without copying the recipes out: the filter and the order alone.
void BM_FilteredIndicesNoSearch(benchmark::State& state) {
  const Catalogue& data = catalogue(static_cast<std::size_t>(state.range(0)));
  const RecipeListing listing(data.recipes, data.favorites, data.favoritesColors, defaultFilter);
  for (auto _ : state) {
    std::vector<std::size_t> result = listing.filteredIndices(data.recipes, NameOrder::ascending);
    benchmark::DoNotOptimize(result.data());
  }
}

void BM_FilteredIndicesNoSearchRanked(benchmark::State& state) {
  const Catalogue& data = catalogue(static_cast<std::size_t>(state.range(0)));
  const RecipeListing listing(data.recipes, data.favorites, data.favoritesColors, defaultFilter);
  const RecipeNameIndex ranks(data.recipes);
  for (auto _ : state) {
    std::vector<std::size_t> result =
        listing.filteredIndices(data.recipes, NameOrder::ascending, ranks);
    benchmark::DoNotOptimize(result.data());
  }
}

// The limit: copy the names and stable-sort them by bytes.
void BM_ByteSortOfNames(benchmark::State& state) {
  const Catalogue& data = catalogue(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> names;
    names.reserve(data.recipes.size());
    for (const Recipe& recipe : data.recipes) {
      names.emplace_back(*recipe.dict.value(ExcelHeader::Recipe));
    }
    std::stable_sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
  }
}

BENCHMARK(BM_ByteSortOfNames)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredRecipesNoSearch)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredIndicesNoSearch)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredRecipesNoSearchRanked)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredIndicesNoSearchRanked)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredRecipesWithSearchRanked)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankNames)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredRecipesWithSearch)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredRecipesNarrowSearch)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombri

BENCHMARK_MAIN();
