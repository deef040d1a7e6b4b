/*
 * Checks how recipeExtOptions turns a pool of recipes into the option list it offers, and the
 * canonical text comparison behind it. poolOf builds Recipe values setting only the columns a case
 * supplies. offered flattens the single untitled section into identifier and display-string pairs,
 * checking that every option has an identifier and no pronunciation hint. A table of cases then
 * pins sorting, the naming of shared names with their cameras, and the edge cases.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "intents/CanonicalText.h"
#include "intents/RecipeExtOptions.h"

namespace ombri {
namespace {

struct PoolRecipe {
  std::optional<std::string> name;  // nothing: no Recipe column
  std::optional<std::string> id;    // nothing: no Recipe ID column
  std::optional<std::string> camera;
  bool custom = false;
};

struct Offered {
  std::string identifier;
  std::string displayString;
  bool operator==(const Offered&) const = default;
};

// Lets googletest print Offered values in failure messages.
void PrintTo(const Offered& offered, std::ostream* out) {
  *out << "{" << offered.identifier << ", " << offered.displayString << "}";
}

std::vector<Recipe> poolOf(const std::vector<PoolRecipe>& recipes) {
  std::vector<Recipe> pool;
  for (const PoolRecipe& entry : recipes) {
    Recipe recipe;
    // A column a case leaves out is never set, which is not the same as setting it to empty text.
    if (entry.name) recipe.dict.set(ExcelHeader::Recipe, *entry.name);
    if (entry.id) recipe.dict.set(ExcelHeader::RecipeID, *entry.id);
    if (entry.camera) recipe.dict.set(ExcelHeader::Camera, *entry.camera);
    // Marks the recipe as custom rather than from the catalogue.
    recipe.isSourcedFromCustomRecipe = entry.custom;
    pool.push_back(recipe);
  }
  return pool;
}

std::vector<Offered> offered(const std::vector<Recipe>& pool) {
  auto collection = recipeExtOptions(pool);
  EXPECT_EQ(collection.sections().size(), 1u);
  EXPECT_EQ(collection.sections().front().title, std::nullopt);
  std::vector<Offered> list;
  for (const RecipeExt& option : collection.allItems()) {
    EXPECT_TRUE(option.identifier().has_value());
    EXPECT_EQ(option.pronunciationHint(), std::nullopt);
    // "(none)" can appear only when the identifier check just above has already failed.
    list.push_back({option.identifier().value_or("(none)"), option.displayString()});
  }
  return list;
}

TEST(RecipeExtOptions, SortsByCodePointAndNamesSharedNamesWithTheirCameras) {
  struct Case {
    const char* behaviour;
    std::vector<PoolRecipe> pool;
    std::vector<Offered> options;
  };
  // Two byte spellings of canonically equivalent text, one composed and one decomposed.
  const std::string composed = "Caf\xC3\xA9", decomposed = "Cafe\xCC\x81";
  // Cafz coming first in the canonical case shows the decomposed name is ordered by its composed
  // form; by raw bytes, "Cafe" would sort before "Cafz".
  const Case cases[] = {
      {"equal names show their cameras and keep pool order",
       {{"Kodachrome 64", "2", "GR III, GR IIIx"},
        {"Kodachrome 64", "1", "GR, GR II"},
        {"Agfa", "3", "GR, GR II"}},
       {{"3", "Agfa"},
        {"2", "Kodachrome 64 (GR III, GR IIIx)"},
        {"1", "Kodachrome 64 (GR, GR II)"}}},
      {"a name that occurs once is bare, whatever its cameras",
       {{"Velvia", "1", "GR, GR II, GR III"}},
       {{"1", "Velvia"}}},
      {"a custom recipe named like a catalogue recipe shows both with cameras, catalogue first",
       {{"Portra", "c", "GRIV"}, {"Portra", "u", "GR III, GR IIIx", true}},
       {{"c", "Portra (GRIV)"}, {"u", "Portra (GR III, GR IIIx)"}}},
      {"upper case sorts before lower case, with no locale",
       {{"alpha", "1", "GR"}, {"Zeta", "2", "GR"}, {"Beta", "3", "GR"}},
       {{"3", "Beta"}, {"2", "Zeta"}, {"1", "alpha"}}},
      {"a recipe without an id is offered with an empty identifier",
       {{"Nameless id", std::nullopt, "GR"}},
       {{"", "Nameless id"}}},
      {"camera lists: empty pieces dropped, pieces trimmed, no camera gives ()",
       {{"Twin", "1", " GR III ,, GR IIIx\n"}, {"Twin", "2", std::nullopt}, {"Twin", "3", ","}},
       {{"1", "Twin (GR III, GR IIIx)"}, {"2", "Twin ()"}, {"3", "Twin ()"}}},
      {"canonically equivalent names are equal and sort as composed text",
       {{decomposed, "d", "GR"}, {"Cafz", "z", "GR"}, {composed, "c", "GRIV"}},
       {{"z", "Cafz"}, {"d", decomposed + " (GR)"}, {"c", composed + " (GRIV)"}}},
      {"a recipe without a name sorts first, named by the empty text",
       {{"B", "1", "GR"}, {std::nullopt, "2", "GR"}},
       {{"2", ""}, {"1", "B"}}},
      {"an empty pool gives one empty section", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Each case's whole list, in order, must match.
    EXPECT_EQ(offered(poolOf(c.pool)), c.options);
  }
}

TEST(CanonicalText, ComparesCanonicalFormsWithNoCaseFolding) {
  EXPECT_TRUE(canonicallyEqual("Caf\xC3\xA9", "Cafe\xCC\x81"));
  // The two texts differ only in case, so they are not equal.
  EXPECT_FALSE(canonicallyEqual("cafe", "Cafe"));
  // Ill-formed bytes read as U+FFFD, so they neither crash nor equal other text.
  EXPECT_EQ(canonicalForm("a\xFF"), "a\xEF\xBF\xBD");
  // The replacement character keeps ill-formed text from equalling its well-formed prefix.
  EXPECT_FALSE(canonicallyEqual("a\xFF", "a"));
}

}  // namespace
}  // namespace ombri
