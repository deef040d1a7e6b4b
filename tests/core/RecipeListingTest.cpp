/*
 * Exercises RecipeListing, which filters recipes by a search query and by camera, effect and
 * colour choices. It puts favourites first by colour group, then orders by name in the chosen
 * direction, and keeps ties in input order. Other tests cover the helpers over the whole
 * catalogue: the recipes of one collection, the available lists, and the effects for a camera. One
 * test checks that a RecipeNameIndex of precomputed ranks gives the same lists as collating on
 * each call, including when the index was built from another list. The helpers below build recipes
 * from lists of header and text cells.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/RecipeListing.h"

namespace ombri {
namespace {

using ExcelHeader::Camera;
using ExcelHeader::Collection;
using ExcelHeader::ColorOrBW;
using ExcelHeader::Effect;
using ExcelHeader::ImageSetting;
using ExcelHeader::RecipeID;
using Cells = std::initializer_list<std::pair<ExcelHeader, std::string_view>>;
using Ids = std::vector<std::string>;

// The id is set before the cells, so a RecipeID among the cells would replace it.
Recipe recipe(std::string_view id, Cells cells = {}) {
  Recipe result;
  result.dict.set(RecipeID, id);
  for (const auto& [header, text] : cells) result.dict.set(header, text);
  return result;
}

// The name is set after the cells, so it takes the place of any Recipe cell passed in.
Recipe named(std::string_view id, std::string_view name, Cells cells = {}) {
  Recipe result = recipe(id, cells);
  result.dict.set(ExcelHeader::Recipe, name);
  return result;
}

Ids idsOf(const std::vector<Recipe>& recipes) {
  Ids ids;
  for (const Recipe& each : recipes) ids.push_back(each.id());
  return ids;
}

// A function-local static is built once and shared by every test that asks for the English locale.
const LocaleText& english() {
  static const LocaleText text("en_US");
  return text;
}

// Favourites in every colour group, one without a colour pair, a non-favourite with a pair,
// and a recipe with two pairs (the first decides).
struct OrderingFixture {
  // Recipe "9" has no name cell at all.
  std::vector<Recipe> recipes = {
      named("1", "Delta"), named("2", "alpha"), named("3", "Charlie"),
      named("4", "bravo"), named("5", "Echo"),  named("6", "Foxtrot"),
      named("7", "Golf"),  named("8", "Hotel"), recipe("9"),
  };
  // "1", "2" and "9" are the recipes that are not favourites.
  std::vector<std::string> favorites = {"3", "4", "5", "6", "7", "8"};
  // "1" has a pair but is not a favourite, "4" is a favourite with no pair, and "6" has two pairs
  // with red first.
  std::vector<FavoritesColorPair> colors = {
      {"3", FavoritesColor::purple}, {"5", FavoritesColor::yellow}, {"6", FavoritesColor::red},
      {"7", FavoritesColor::blue},   {"8", FavoritesColor::green},  {"1", FavoritesColor::blue},
      {"6", FavoritesColor::purple},
  };
  RecipeFilter filter = defaultFilter;
  // This member is declared after the vectors and the filter it reads, so those are already built
  // when it is initialised.
  RecipeListing listing{recipes, favorites, colors, filter, english()};
};

TEST(RecipeListing, FavouritesComeFirstByColourGroupAndOnlyNamesFollowTheDirection) {
  const OrderingFixture fixture;
  // In ascending order the favourites come first: 4 and 5 together (no pair counts with yellow),
  // bravo before Echo, then red 6, green 8, blue 7 and purple 3. After them come the unnamed 9,
  // then alpha and Delta. In descending order only the names within a group flip: 5 before 4, and
  // 1, 2, 9 at the end, while the colour groups keep their order.
  const std::pair<NameOrder, Ids> cases[] = {
      {NameOrder::ascending, {"4", "5", "6", "8", "7", "3", "9", "2", "1"}},
      {NameOrder::descending, {"5", "4", "6", "8", "7", "3", "1", "2", "9"}},
  };
  for (const auto& [order, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(order));
    const std::vector<Recipe> sorted = fixture.listing.filteredRecipes(fixture.recipes, order);
    EXPECT_EQ(idsOf(sorted), expected);
    // The one-pair comparison agrees with the list's order.
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
      // The comparison is strict, true one way and false the other, so no two adjacent recipes in
      // this fixture tie.
      EXPECT_TRUE(fixture.listing.recipeOrder(sorted[i], sorted[i + 1], order)) << i;
      EXPECT_FALSE(fixture.listing.recipeOrder(sorted[i + 1], sorted[i], order)) << i;
    }
  }
}

TEST(RecipeListing, RecipesTheOrderDoesNotSeparateKeepTheirInputOrder) {
  // Equal names keep their input order a, b, c in both directions; descending does not reverse the
  // tie.
  const std::vector<Recipe> recipes = {named("a", "Same"), named("b", "Same"), named("x", "Other"),
                                       named("c", "Same")};
  const RecipeListing listing(recipes, {}, {}, defaultFilter, english());
  EXPECT_EQ(idsOf(listing.filteredRecipes(recipes, NameOrder::ascending)),
            (Ids{"x", "a", "b", "c"}));
  EXPECT_EQ(idsOf(listing.filteredRecipes(recipes, NameOrder::descending)),
            (Ids{"a", "b", "c", "x"}));
  // Two recipes with the same name compare false in both directions.
  EXPECT_FALSE(listing.recipeOrder(recipes[0], recipes[1], NameOrder::ascending));
  EXPECT_FALSE(listing.recipeOrder(recipes[1], recipes[0], NameOrder::descending));
}

TEST(RecipeListing, NamesSharingLongPrefixesOrderAsTheLocaleComparesThem) {
  // Keys that agree well past their first bytes, differences only in case or accents, and a
  // name that is not UTF-8.
  const std::vector<Recipe> recipes = {
      named("1", "Kodak Portra 400 Pushed"), named("2", "kodak portra 400 pushed"),
      named("3", "Kodak Portra 160"),        named("4", "Kodak Portra 400"),
      named("5", "Kodák Portra 400"),        named("6", "Kodak Portra\xff"),
      named("7", "Kodak Portra 400 Pushe"),
  };
  // No fixed order is expected here. Only the count and the pairwise agreement with recipeOrder
  // are checked, in both directions.
  const RecipeListing listing(recipes, {}, {}, defaultFilter, english());
  for (NameOrder order : {NameOrder::ascending, NameOrder::descending}) {
    const std::vector<Recipe> sorted = listing.filteredRecipes(recipes, order);
    ASSERT_EQ(sorted.size(), recipes.size());
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
      EXPECT_TRUE(listing.recipeOrder(sorted[i], sorted[i + 1], order))
          << sorted[i].id() << " before " << sorted[i + 1].id();
    }
  }
}

struct SearchCase {
  std::string query;
  std::string_view locale;
  Ids expected;
};

TEST(RecipeListing, SearchMatchesTheTrimmedTextInNamesIgnoringCaseByTheLocale) {
  // Recipe 3 holds "portra" only in its collection and effect cells, and recipe 4 only in its
  // camera cell; both serve to show that only names are searched.
  const std::vector<Recipe> recipes = {
      named("1", "Kodak Portra"),
      named("2", "portra night"),
      named("3", "Fuji", {{Collection, "Portra pack"}, {Effect, "portra"}}),
      recipe("4", {{Camera, "portra"}}),
      named("5", "Élan"),
      named("6", "ISTANBUL"),
      named("7", "Straße"),
  };
  const SearchCase cases[] = {
      {"", "en_US", {"4", "5", "3", "6", "1", "2", "7"}},
      {"   ", "en_US", {"4", "5", "3", "6", "1", "2", "7"}},
      {" portra\n", "en_US", {"1", "2"}},
      {"PORTRA", "en_US", {"1", "2"}},
      {"\u00a0fuji\t", "en_US", {"3"}},
      {"ÉLAN", "en_US", {"5"}},
      {"e\u0301lan", "en_US", {"5"}},
      {"strasse", "en_US", {"7"}},
      {"istanbul", "en_US", {"6"}},
      {"istanbul", "tr", {}},
      {"ıstanbul", "tr", {"6"}},
      {"pack", "en_US", {}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.query + " in " + std::string(c.locale));
    const LocaleText localeText(c.locale);
    RecipeFilter filter = defaultFilter;
    filter.searchQuery = c.query;
    // The locale and the filter are fixed when a listing is built, so each case builds its own
    // listing.
    const RecipeListing listing(recipes, {}, {}, filter, localeText);
    EXPECT_EQ(idsOf(listing.filteredRecipes(recipes, NameOrder::ascending)), c.expected);
  }
}

struct ChoiceCase {
  std::string_view label;
  RecipeFilter filter;
  Ids expected;
};

RecipeFilter choosing(std::optional<std::vector<std::string>> cameras,
                      std::optional<std::vector<std::string>> effects,
                      std::optional<std::string> colorOrBW) {
  RecipeFilter filter = defaultFilter;
  filter.cameras = std::move(cameras);
  filter.effects = std::move(effects);
  filter.colorOrBW = std::move(colorOrBW);
  return filter;
}

TEST(RecipeListing, CameraEffectAndColourChoicesUseTheFirstEntryAndExactCells) {
  const std::vector<Recipe> recipes = {
      named("1", "A",
            {{Camera, "GR III, GR IIIx"}, {Effect, "Positive Film"}, {ColorOrBW, "Color"}}),
      named("2", "B", {{Camera, "GR IIIx"}, {Effect, "Monotone"}, {ColorOrBW, "B&W"}}),
      named("3", "C", {{Camera, "GR"}, {ImageSetting, "Vivid"}, {Effect, "Positive Film"}}),
      named("4", "D", {{Camera, "GR II"}, {Effect, "Bleach Bypass"}, {ColorOrBW, "color"}}),
  };
  // Only the first camera or effect of a list is used: "GR IIIx" matches 1 and 2, while "GR" would
  // also add 3. Cameras match whole entries, so "GR I" matches nothing. An effect choice also
  // matches the ImageSetting cell. Colour matching is exact and case-sensitive, and "" does not
  // match a missing cell. An empty list applies no filter.
  const ChoiceCase cases[] = {
      {"first camera only", choosing(Ids{"GR IIIx", "GR"}, std::nullopt, std::nullopt), {"1", "2"}},
      {"empty cameras", choosing(Ids{}, std::nullopt, std::nullopt), {"1", "2", "3", "4"}},
      {"whole camera names", choosing(Ids{"GR I"}, std::nullopt, std::nullopt), {}},
      {"image setting", choosing(std::nullopt, Ids{"Vivid"}, std::nullopt), {"3"}},
      {"effect cell",
       choosing(std::nullopt, Ids{"Positive Film", "Monotone"}, std::nullopt),
       {"1", "3"}},
      {"empty effects", choosing(std::nullopt, Ids{}, std::nullopt), {"1", "2", "3", "4"}},
      {"colour is exact", choosing(std::nullopt, std::nullopt, "Color"), {"1"}},
      {"no cell, no match", choosing(std::nullopt, std::nullopt, ""), {}},
      {"all at once", choosing(Ids{"GR IIIx"}, Ids{"Monotone"}, "B&W"), {"2"}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const RecipeListing listing(recipes, {}, {}, c.filter, english());
    EXPECT_EQ(idsOf(listing.filteredRecipes(recipes, NameOrder::ascending)), c.expected);
    // matchingIndices keeps input order; it agrees with the ascending list here only because the
    // names A to D already come in that order.
    Ids matching;
    for (std::size_t position : listing.matchingIndices(recipes)) {
      matching.push_back(recipes[position].id());
    }
    EXPECT_EQ(matching, c.expected) << "matchingIndices keeps the same recipes";
  }
}

// Names ranked and folded once per list (as the list screen keeps them with the catalogue) give
// the same list as collating and folding them on every call: ties in input order in both
// directions, favourites first by colour, search (in two locales) and choices applied.
TEST(RecipeListing, IndexedNamesGiveTheSameListAsCollatingThemEachTime) {
  OrderingFixture fixture;
  // The extras add a run of equal names, variants that differ only by case or accent, a B&W
  // colour, and a second recipe with id "3".
  for (const auto& extra :
       {named("10", "Same"), named("11", "Kodák"), named("12", "Same"), named("13", "kodak"),
        named("14", "Same", {{ColorOrBW, "B&W"}}), named("15", "Kodak"), named("3", "Same")}) {
    fixture.recipes.push_back(extra);
  }
  // The index follows fixture.recipes by position: 9 and 11 are both "Same", 1 is "alpha" and 3 is
  // "bravo".
  const RecipeNameIndex englishNames(fixture.recipes, english());
  ASSERT_EQ(englishNames.size(), fixture.recipes.size());
  EXPECT_EQ(englishNames.rankAt(9), englishNames.rankAt(11)) << "equal names share a rank";
  EXPECT_LT(englishNames.rankAt(1), englishNames.rankAt(3))
      << "alpha before bravo, whatever the case";
  const auto searching = [](std::string query) {
    RecipeFilter filter = defaultFilter;
    filter.searchQuery = std::move(query);
    return filter;
  };
  const LocaleText turkish("tr");
  const RecipeNameIndex turkishNames(fixture.recipes, turkish);
  // Each filter is paired with an index built in the same locale, so the ranks and the search
  // folding agree.
  const std::tuple<RecipeFilter, const LocaleText*, const RecipeNameIndex*> cases[] = {
      {defaultFilter, &english(), &englishNames},
      {searching(" a "), &english(), &englishNames},
      {searching("KODAK"), &english(), &englishNames},
      {searching("istanbul"), &english(), &englishNames},
      {searching("istanbul"), &turkish, &turkishNames},
      {searching("ıstanbul"), &turkish, &turkishNames},
      {choosing(std::nullopt, std::nullopt, "B&W"), &english(), &englishNames},
  };
  for (const auto& [filter, localeText, names] : cases) {
    const RecipeListing listing(fixture.recipes, fixture.favorites, fixture.colors, filter,
                                *localeText);
    for (NameOrder order : {NameOrder::ascending, NameOrder::descending}) {
      SCOPED_TRACE(filter.searchQuery + " " + localeText->name() +
                   (order == NameOrder::ascending ? " A-Z" : " Z-A"));
      // The result collated on each call is the reference both index-based calls must reproduce.
      const std::vector<std::size_t> collated = listing.filteredIndices(fixture.recipes, order);
      EXPECT_EQ(listing.filteredIndices(fixture.recipes, order, *names), collated);
      EXPECT_EQ(idsOf(listing.filteredRecipes(fixture.recipes, order, *names)),
                idsOf(listing.filteredRecipes(fixture.recipes, order)));
      // This index covers only the first three recipes, yet the listing is expected to give the
      // reference result anyway.
      const RecipeNameIndex ofAnotherList(std::span(fixture.recipes).first(3), *localeText);
      EXPECT_EQ(listing.filteredIndices(fixture.recipes, order, ofAnotherList), collated)
          << "an index of another list is not used";
    }
  }
}

TEST(RecipeListing, MatchingIndicesKeepTheListOrderFavouritesAndNamesAside) {
  OrderingFixture fixture;
  // After trimming and case folding, the matches are at positions 3 to 7 in input order, not in
  // the favourite order that filteredRecipes would use.
  fixture.filter.searchQuery = " O ";  // Echo, Foxtrot, Golf, Hotel, bravo
  const RecipeListing listing(fixture.recipes, fixture.favorites, fixture.colors, fixture.filter,
                              english());
  EXPECT_EQ(listing.matchingIndices(fixture.recipes), (std::vector<std::size_t>{3, 4, 5, 6, 7}));
}

TEST(RecipeListing, CollectionHoldsTheExactlyMatchingCatalogueRecipesFilteredAndOrdered) {
  // Only the exact cell "Street" counts; "street" and "Street " are left out.
  const std::vector<Recipe> catalogue = {
      named("1", "Zeta", {{Collection, "Street"}}), named("2", "Alpha", {{Collection, "Street"}}),
      named("3", "Beta", {{Collection, "street"}}), named("4", "Gamma", {{Collection, "Street "}}),
      named("5", "Zulu", {{Collection, "Street"}}), named("6", "Delta"),
  };
  const std::vector<std::string> favorites = {"5"};
  RecipeFilter filter = defaultFilter;
  filter.searchQuery = "z";
  const RecipeListing searched(catalogue, favorites, {}, filter, english());
  // The search leaves Zeta and Zulu, and the favourite Zulu comes first in spite of the name
  // order.
  EXPECT_EQ(idsOf(searched.recipesInCollection("Street", NameOrder::ascending)), (Ids{"5", "1"}));
  const RecipeListing all(catalogue, favorites, {}, defaultFilter, english());
  // In descending order the favourite 5 still leads, then Zeta and Alpha. Delta has no collection.
  EXPECT_EQ(idsOf(all.recipesInCollection("Street", NameOrder::descending)), (Ids{"5", "1", "2"}));
  // An empty collection name gives nothing, even though Delta has no collection cell.
  EXPECT_TRUE(all.recipesInCollection("", NameOrder::ascending).empty());
}

TEST(RecipeListing, AvailableListsAreUniqueAndSortedByCodePointKeepingEmptyEntries) {
  // Camera cells are split, so the blank piece in "GR, , GR II" becomes an empty entry. Recipe 3's
  // empty Collection cell adds "" to the collections, while recipe 4, with no cells, adds nothing.
  const std::vector<Recipe> catalogue = {
      recipe("1", {{Camera, "gr, GR III"}, {Collection, "b"}, {Effect, "Évasion"}}),
      recipe("2", {{Camera, "GR, , GR II"}, {Collection, "B"}, {Effect, "Zeta"}}),
      recipe("3", {{Camera, "GR III"}, {Collection, ""}, {Effect, "Zeta"}}),
      recipe("4"),
  };
  const RecipeListing listing(catalogue, {}, {}, defaultFilter, english());
  // Sorted by code point, upper-case letters come before lower-case, so "gr" comes last.
  EXPECT_EQ(listing.availableCameras(), (Ids{"", "GR", "GR II", "GR III", "gr"}));
  EXPECT_EQ(listing.availableCollections(), (Ids{"", "B", "b"}));
  // É has a code point above every ASCII letter, so "Évasion" follows "Zeta".
  EXPECT_EQ(listing.availableEffects(), (Ids{"Zeta", "Évasion"}));
}

TEST(RecipeListing, EffectsForCameraAddTheOlderModelsImageSettings) {
  const std::vector<Recipe> catalogue = {
      recipe("1", {{Camera, "GR II, GR III"}, {Effect, "Positive Film"}}),
      recipe("2", {{Camera, "GR III"}, {Effect, "Bleach Bypass"}}),
      recipe("3", {{Camera, "GR IIIx"}, {Effect, "Monotone"}}),
      recipe("4", {{Camera, "GR III"}}),
      recipe("5", {{Camera, "GR III"}, {Effect, "Positive Film"}}),
  };
  // "GR" and "GR II" are expected to list Standard and Vivid, which no recipe holds. "GR III" gets
  // only the effects of recipes naming exactly that camera, with duplicates merged, so Monotone
  // from "GR IIIx" is left out. An unknown camera gets nothing.
  const std::pair<std::string_view, Ids> cases[] = {
      {"GR", {"Standard", "Vivid"}},
      {"GR II", {"Positive Film", "Standard", "Vivid"}},
      {"GR III", {"Bleach Bypass", "Positive Film"}},
      {"GR IV", {}},
  };
  const RecipeListing listing(catalogue, {}, {}, defaultFilter, english());
  for (const auto& [camera, expected] : cases) {
    SCOPED_TRACE(camera);
    EXPECT_EQ(listing.effectsForCamera(camera), expected);
  }
  const RecipeListing empty({}, {}, {}, defaultFilter, english());
  // With an empty catalogue, "GR III" lists nothing.
  EXPECT_EQ(empty.effectsForCamera("GR III"), Ids{});
}

}  // namespace
}  // namespace ombri
