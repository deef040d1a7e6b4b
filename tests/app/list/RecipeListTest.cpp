// The recipe list: grouped and flat layouts, custom recipes among catalogue ones, both sort
// directions and their persistence, the rows' stars, person symbols and thumbnails, and
// hostile names and addresses shown as text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/list/RecipeSort.h"
#include "platform/url/Url.h"
#include "tests/app/root/RootTest.h"

namespace ombri::test {
namespace {

using Names = std::vector<std::string>;

// The fixture has no SetUp of its own, so each test calls show() itself; one test prepares recipes
// before the screen exists.
class RecipeListTest : public RootTest {
 protected:
  // The current filter is copied and only groupByCollection is changed, so camera, effect and
  // colour choices survive. The helper then settles and renders, as the tests do after other store
  // changes, before markup is read.
  void group(bool isOn) {
    RecipeFilter filter = store_->filter.get();
    filter.groupByCollection = isOn;
    store_->setFilter(filter);
    settle();
    host().render();
  }
  // The value is the raw sort key, such as "name" or "nameReverse", not a visible label.
  void sortBy(const char* value) { ASSERT_TRUE(host().select("Sort", value)); }
  // Returns the foreground colour of the first element in the row whose data-symbol attribute
  // equals symbol. It returns "no row" when the recipe has no row and "none" when the row lacks
  // the symbol, so absence can be checked by string comparison.
  std::string symbolColor(const std::string& name, const std::string& symbol) {
    auto row = recipeRow(host(), name);
    if (!row) return "no row";
    auto found = row->element().find_node([&](pugi::xml_node n) {
      return std::string(n.attribute("data-symbol").value()) == symbol;
    });
    return found ? platform::ui::TestNode(found).foregroundColor() : "none";
  }
};

TEST_F(RecipeListTest, GroupedListShowsMyRecipesFirstAndOnlyCollectionsWithRecipes) {
  show();
  setRecipes({catalogueRecipe("Beta", "1", {{ExcelHeader::Collection, "Film"}}),
              catalogueRecipe("Alpha", "2", {{ExcelHeader::Collection, "Street"}}),
              catalogueRecipe("Loose", "3"),
              catalogueRecipe("Gamma", "4", {{ExcelHeader::Collection, "Film"}})});
  group(true);
  // Loose has no collection, so it appears in no section while grouped but returns in the flat
  // list at the end.
  EXPECT_EQ(sectionHeaders(host()), (Names{"Film", "Street"})) << "no My Recipes header";
  EXPECT_EQ(rowNames(host()), (Names{"Beta", "Gamma", "Alpha"}))
      << "a recipe without a collection is in no section";

  setCustomRecipes({customRecipe("Mine", "C1")});
  EXPECT_EQ(sectionHeaders(host()), (Names{"My Recipes", "Film", "Street"}));

  // Search "a" keeps Beta, Gamma and Alpha. Mine has no "a", so My Recipes drops out with its only
  // recipe. Matching "alp" against Alpha below shows that case is ignored.
  ASSERT_TRUE(host().type("Search", "a"));
  settle();
  host().render();
  EXPECT_EQ(sectionHeaders(host()), (Names{"Film", "Street"}))
      << "sections whose recipes all fail the search go, My Recipes included";
  EXPECT_EQ(rowNames(host()), (Names{"Beta", "Gamma", "Alpha"}));
  ASSERT_TRUE(host().type("Search", "alp"));
  settle();
  host().render();
  EXPECT_EQ(sectionHeaders(host()), (Names{"Street"}));

  group(false);
  ASSERT_TRUE(host().type("Search", ""));
  settle();
  host().render();
  EXPECT_EQ(sectionHeaders(host()), Names{});
  // Flat and unsearched, the custom recipe Mine is sorted among the catalogue names rather than
  // placed first.
  EXPECT_EQ(rowNames(host()), (Names{"Alpha", "Beta", "Gamma", "Loose", "Mine"}));
}

TEST_F(RecipeListTest, BothDirectionsOrderCustomAndCatalogueRecipesTogetherAndPersist) {
  auto fill = [this] {
    setRecipes({catalogueRecipe("Kodak", "1", {{ExcelHeader::Collection, "Film"}}),
                catalogueRecipe("Agfa", "2", {{ExcelHeader::Collection, "Film"}}),
                catalogueRecipe("Zeiss", "3", {{ExcelHeader::Collection, "Film"}})});
    setCustomRecipes({customRecipe("Mine B", "C1"), customRecipe("Mine A", "C2")});
    // Only Zeiss, id 3, is a favourite. Flat, it leads in both directions while the others
    // interleave custom and catalogue names; grouped, My Recipes comes first and Zeiss leads its
    // Film section.
    store_->favorites.set({"3"});
    settle();
    host().render();
  };
  show();
  fill();
  struct Case {
    const char* sort;
    Names flat;
    Names grouped;
  };
  const Case cases[] = {
      {"name",
       {"Zeiss", "Agfa", "Kodak", "Mine A", "Mine B"},
       {"Mine A", "Mine B", "Zeiss", "Agfa", "Kodak"}},
      {"nameReverse",
       {"Zeiss", "Mine B", "Mine A", "Kodak", "Agfa"},
       {"Mine B", "Mine A", "Zeiss", "Kodak", "Agfa"}},
  };
  for (const auto& [sort, flat, grouped] : cases) {
    sortBy(sort);
    // Selecting a sort stores it at once.
    EXPECT_EQ(loadRecipeSort(), sort);
    group(false);
    EXPECT_EQ(rowNames(host()), flat) << sort << ", favourite first";
    group(true);
    EXPECT_EQ(rowNames(host()), grouped) << sort;
    // The grouped order is still expected on the new screen, so both the sort key and
    // groupByCollection must be reloaded from storage. The recipes themselves are supplied again
    // by fill.
    show();  // a new root screen, as after a restart; it reloads the stores
    fill();
    EXPECT_EQ(rowNames(host()), grouped) << sort << " survives a new root screen";
  }
}

// Only the exact string "nameReverse" reverses the order. "NameReverse" with a capital and the
// empty string both sort A to Z.
TEST_F(RecipeListTest, SortValuesOtherThanNameReverseSortAToZ) {
  const std::pair<std::string, bool> cases[] = {
      {"name", false}, {"nameReverse", true}, {"NameReverse", false}, {"", false}};
  for (const auto& [value, reversed] : cases) {
    EXPECT_EQ(isReversedRecipeSort(value), reversed) << value;
  }
  EXPECT_EQ(loadRecipeSort(), "name") << "the default";
}

TEST_F(RecipeListTest, RowsShowStarsInTheirColourAPersonForCustomRecipesAndAThumbnail) {
  show();
  setRecipes({catalogueRecipe("Plain", "1"),
              catalogueRecipe("Starred", "2", {{ExcelHeader::FeaturePicture, "https://p/2.jpg"}}),
              catalogueRecipe("Red", "3")});
  setCustomRecipes({customRecipe("Mine", "C1")});
  store_->favorites.set({"2", "3"});
  store_->favoritesColors.set({{"3", FavoritesColor::red}});
  settle();
  host().render();
  // Starred has no entry in favoritesColors and falls back to yellow. Plain is not a favourite and
  // has no star at all.
  EXPECT_EQ(symbolColor("Starred", "star.fill"), "yellow") << "no colour entry: yellow";
  EXPECT_EQ(symbolColor("Red", "star.fill"), "red");
  EXPECT_EQ(symbolColor("Plain", "star.fill"), "none");
  // The person symbol appears only on custom recipe rows.
  EXPECT_EQ(symbolColor("Mine", "person"), "primary");
  EXPECT_EQ(symbolColor("Plain", "person"), "none");

  // Both rows carry the same 40 by 40 pixel frame with a 3 pixel radius and a quinary fill,
  // whether or not a picture exists.
  for (const char* name : {"Plain", "Starred"}) {
    auto row = recipeRow(host(), name);
    ASSERT_TRUE(row);
    std::ostringstream markup;
    row->element().print(markup);
    for (const char* part :
         {"quinary-system-fill", "width:40px", "height:40px", "border-radius:3px"}) {
      EXPECT_NE(markup.str().find(part), std::string::npos) << name << " " << part;
    }
  }
  EXPECT_NE(host().html().find("\"image?url=https%3A%2F%2Fp%2F2.jpg"), std::string::npos);
}

// A custom recipe's picture is a file of the pictures folder, drawn through the host's picture
// route by its name; no other file address is drawn, whoever names it.
TEST_F(RecipeListTest, CustomRecipeRowsShowTheirFeaturePictureFromThePicturesFolder) {
  const auto folder = CustomRecipesObserver::imagesDirectoryURL();
  ASSERT_TRUE(folder);
  // A file address inside the pictures folder, given to a catalogue recipe, which must still not
  // be drawn.
  const std::string inFolder = platform::url::Url::fileURL(*folder / "B.jpg").absoluteString();
  CustomRecipe pictured = customRecipe("Pictured", "C1");
  // Only the first filename is drawn. Its space is encoded, so "my photo.jpg" appears as
  // "picture?name=my%20photo.jpg".
  pictured.imageFilenames = {"my photo.jpg", "second.jpg"};
  CustomRecipe bare = customRecipe("Bare", "C2");
  CustomRecipe stray = customRecipe("Stray", "C3");
  // Addresses in recipeDict outside the folder, or in a subfolder of it, draw nothing.
  stray.recipeDict["Feature Picture"] = "file:///etc/passwd";
  CustomRecipe nested = customRecipe("Nested", "C4");
  nested.recipeDict["Feature Picture"] =
      platform::url::Url::fileURL(*folder / "sub" / "C.jpg").absoluteString();
  show();
  setRecipes({catalogueRecipe("Catalogue", "1", {{ExcelHeader::FeaturePicture, inFolder}})});
  setCustomRecipes({pictured, bare, stray, nested});
  const std::string html = host().html();
  EXPECT_NE(html.find("\"picture?name=my%20photo.jpg\""), std::string::npos)
      << "the first picture, by its name";
  EXPECT_EQ(html.find("second.jpg"), std::string::npos);
  EXPECT_EQ(html.find("B.jpg"), std::string::npos) << "catalogue addresses are web ones only";
  EXPECT_EQ(html.find("passwd"), std::string::npos);
  EXPECT_EQ(html.find("C.jpg"), std::string::npos) << "only files directly in the folder";
  for (const char* name : {"Pictured", "Bare"}) {
    auto row = recipeRow(host(), name);
    ASSERT_TRUE(row) << name;
    std::ostringstream markup;
    row->element().print(markup);
    // Bare has no picture but still gets the same placeholder fill as Pictured.
    EXPECT_NE(markup.str().find("quinary-system-fill"), std::string::npos) << name;
  }
}

TEST_F(RecipeListTest, HostileNamesCollectionsAndAddressesShowAsText) {
  show();
  setRecipes(
      {catalogueRecipe("<script>alert(1)</script>", "1",
                       {{ExcelHeader::Collection, "\"><img onerror=alert(1)>"},
                        {ExcelHeader::FeaturePicture, "javascript:alert(1)"}}),
       catalogueRecipe("Local", "2", {{ExcelHeader::FeaturePicture, "file:///etc/passwd"}})});
  group(true);
  // The row and header text equal the raw strings while the markup never holds "<script" or "<img
  // onerror", so the strings reach the page only escaped.
  EXPECT_EQ(rowNames(host()), (Names{"<script>alert(1)</script>"}));
  EXPECT_EQ(sectionHeaders(host()), (Names{"\"><img onerror=alert(1)>"}));
  EXPECT_EQ(host().html().find("<script"), std::string::npos);
  EXPECT_EQ(host().html().find("<img onerror"), std::string::npos);
  group(false);
  // javascript: and file: picture addresses leave no trace in the flat list's markup.
  EXPECT_EQ(host().html().find("javascript"), std::string::npos) << "not fetched";
  EXPECT_EQ(host().html().find("passwd"), std::string::npos) << "not fetched";
}

TEST_F(RecipeListTest, RecipesSharingAnIdKeepRowsOfTheirOwn) {
  show();
  // All three recipes have an empty id.
  setRecipes(
      {catalogueRecipe("First", ""), catalogueRecipe("Second", ""), catalogueRecipe("Third", "")});
  auto first = recipeRow(host(), "First");
  auto second = recipeRow(host(), "Second");
  ASSERT_TRUE(first && second);
  // Rows get distinct control ids even when recipe ids collide, and tapping the second row opens
  // that recipe, not the first one with the same id.
  EXPECT_NE(first->controlId(), second->controlId());
  ASSERT_TRUE(host().tap(*second));
  EXPECT_EQ(root().navigationPath().back().recipeValue()->dict.value(ExcelHeader::Recipe),
            "Second");
}

TEST_F(RecipeListTest, TheFilterRowSummarisesTheFilterInMonospacedFootnotes) {
  show();
  RecipeFilter filter;
  filter.cameras = std::vector<std::string>{"GR III"};
  filter.colorOrBW = "B&W";
  store_->setFilter(filter);
  settle();
  host().render();
  auto word = host().find("FILTER");
  // The summary joins the chosen camera and colour with ", ", giving "GR III, B&W".
  auto summary = host().find("GR III, B&W");
  ASSERT_TRUE(word && summary);
  EXPECT_EQ(word->foregroundColor(), "accent");
  EXPECT_EQ(summary->foregroundColor(), "secondary");
  for (const auto& text : {*word, *summary}) {
    EXPECT_TRUE(text.hasClass("ui-font-footnote") && text.hasClass("ui-design-monospaced"));
  }
  // The button's label is the word and the summary together, so a single button spans the row.
  EXPECT_TRUE(host().button("FILTER GR III, B&W")) << "the whole row is one tap target";
}

}  // namespace
}  // namespace ombri::test
