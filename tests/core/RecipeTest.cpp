/*
 * Checks Recipe's identity, its equality and hashing, the splitting of the camera cell with the
 * OrderType derived from it, and the reading of photograph URLs from their cell. Each test builds
 * recipes by setting single cells on dict. The two table tests trace each case by its cell, or by
 * "(absent)" when the cell is not set.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/Recipe.h"

namespace ombri {
namespace {

using ExcelHeader::Camera;
using ExcelHeader::Photographs;
using ExcelHeader::RecipeID;
constexpr ExcelHeader kName = ExcelHeader::Recipe;

Recipe recipeWith(ExcelHeader header, std::string_view text) {
  Recipe recipe;
  recipe.dict.set(header, text);
  return recipe;
}

TEST(Recipe, IdentityIsTheRecipeIdCellOrEmpty) {
  EXPECT_EQ(recipeWith(RecipeID, "R-17").id(), "R-17");
  // Without a RecipeID cell the id is the empty string.
  EXPECT_EQ(recipeWith(kName, "No id").id(), "");

  // Without an id two recipes are still told apart by their cells.
  const Recipe first = recipeWith(kName, "One");
  const Recipe second = recipeWith(kName, "Two");
  // Both have an empty id, yet they are unequal because equality compares their cells.
  EXPECT_EQ(first.id(), second.id());
  EXPECT_NE(first, second);
  EXPECT_EQ(first, recipeWith(kName, "One"));
}

// Copying the catalogue recipe and only flipping the flag shows the flag alone is enough to make
// two recipes unequal.
TEST(Recipe, EqualityAndHashCoverTheCellsAndTheCustomFlag) {
  Recipe catalogue = recipeWith(kName, "Same");
  Recipe custom = catalogue;
  custom.isSourcedFromCustomRecipe = true;
  EXPECT_NE(catalogue, custom);

  const std::unordered_set<Recipe> recipes = {catalogue, custom, recipeWith(kName, "Same"),
                                              recipeWith(kName, "")};
  // Of the four recipes, catalogue and recipeWith(kName, "Same") are equal, so three remain.
  EXPECT_EQ(recipes.size(), 3u);
  EXPECT_TRUE(recipes.contains(recipeWith(kName, "")));
  // An empty name cell that is present is not the same as having no cell, so Recipe{} is not
  // found.
  EXPECT_FALSE(recipes.contains(Recipe{}));
}

struct CameraCase {
  std::optional<std::string_view> cell;
  std::vector<std::string> cameras;
  OrderType orderType;
};

TEST(Recipe, CamerasSplitTheCameraCellAndNameTheGeneration) {
  // "GRIV" needs no space to be read as GRIV, and matching ignores case. With no cell or an empty
  // one the type is GRGRII.
  const CameraCase cases[] = {
      {"GR III, GR IIIx", {"GR III", "GR IIIx"}, OrderType::GRIII},
      {"GR, GR II", {"GR", "GR II"}, OrderType::GRGRII},
      {"GRIV", {"GRIV"}, OrderType::GRIV},
      {"GR IV", {"GR IV"}, OrderType::GRIV},
      {"gr iiix", {"gr iiix"}, OrderType::GRIII},
      // "iv" is tested first, whatever the order of the models.
      {"GR IIIx, GR IV", {"GR IIIx", "GR IV"}, OrderType::GRIV},
      // A blank piece stays as an empty entry; a piece empty before trimming is dropped.
      {"GR III, , GR IIIx", {"GR III", "", "GR IIIx"}, OrderType::GRIII},
      {",GR III,,GR IIIx,", {"GR III", "GR IIIx"}, OrderType::GRIII},
      // Unicode white space and line breaks are trimmed, not only ASCII ones.
      {"\u00A0GR III\u3000,\n\tGR IIIx\u2028", {"GR III", "GR IIIx"}, OrderType::GRIII},
      // Joined without a separator: "GR I" + "II" reads "iii".
      {"GR I,II", {"GR I", "II"}, OrderType::GRIII},
      {"", {}, OrderType::GRGRII},
      {std::nullopt, {}, OrderType::GRGRII},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.cell ? std::string(*c.cell) : "(absent)");
    Recipe recipe;
    if (c.cell) recipe.dict.set(Camera, *c.cell);
    EXPECT_EQ(recipe.cameras(), c.cameras);
    EXPECT_EQ(recipe.orderType(), c.orderType);
  }
}

TEST(Recipe, PhotographUrlsKeepEveryWebAddressOfTheCellInOrder) {
  struct Case {
    std::optional<std::string_view> cell;
    std::vector<std::string> addresses;
  };
  // Duplicates are kept in order, and CR, LF and blank pieces are trimmed or dropped. A space is
  // percent-encoded as %20. Text that is not an address, relative paths, addresses without a
  // scheme and the mailto one all give nothing.
  const Case cases[] = {
      {"https://a.example/1.jpg, ,https://b.example/2.jpg",
       {"https://a.example/1.jpg", "https://b.example/2.jpg"}},
      {"https://a.example/1.jpg,https://a.example/1.jpg",
       {"https://a.example/1.jpg", "https://a.example/1.jpg"}},
      {"\n http://a.example/x.png\r\n,,file:///tmp/y.jpg",
       {"http://a.example/x.png", "file:///tmp/y.jpg"}},
      {"https://a.example/my photo.jpg", {"https://a.example/my%20photo.jpg"}},
      {"not an address, /relative/x.jpg, a.example/x.jpg, mailto:x@a.example", {}},
      {"", {}},
      {std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell ? std::string(*c.cell) : "(absent)");
    Recipe recipe;
    if (c.cell) recipe.dict.set(Photographs, *c.cell);
    std::vector<std::string> addresses;
    for (const platform::url::Url& url : recipe.photographURLs()) {
      addresses.push_back(url.absoluteString());
    }
    EXPECT_EQ(addresses, c.addresses);
  }
}

}  // namespace
}  // namespace ombri
