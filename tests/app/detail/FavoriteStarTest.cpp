// The navigation bar's star and the colour picker it opens: the two-step tap, choosing a
// colour, removing the favourite, and the backdrop that closes the picker and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/detail/RecipeView.h"
#include "app/list/RecipeRow.h"
#include "core/FavoritesColorPair.h"
#include "tests/app/detail/DetailTest.h"
#include "tests/support/UiTestSupport.h"

namespace ombri::test {
namespace {

using namespace platform::ui;

// Fixture whose recipe has ID "7", the key under which the store's favourites and colours are
// checked.
class FavoriteStar : public DetailTest {
 protected:
  const Recipe recipe_ = recipeWith({{ExcelHeader::Recipe, "Portra"},
                                     {ExcelHeader::RecipeID, "7"},
                                     {ExcelHeader::Camera, "GR III"}});

  // Reads the store, not the screen, so it checks the data the star should follow.
  bool isFavorite() {
    const auto& favorites = store().favorites.get();
    return std::find(favorites.begin(), favorites.end(), "7") != favorites.end();
  }
  // The Remove from Favorites button exists only while the picker shows.
  static bool pickerShows(const TestHost& host) {
    return host.button("Remove from Favorites").has_value();
  }
  // The star's symbol and colour, e.g. "star.fill red".
  static std::string star(const TestHost& host) {
    auto button = starButton(host);
    if (!button) return "(no star)";
    return button->symbol() + " " + symbolColor(*button);
  }
};

// The outlined star uses the accent colour. The first tap adds the favourite without storing a
// colour, which is drawn yellow; the second tap only closes the picker.
TEST_F(FavoriteStar, FirstTapMakesAYellowFavouriteAndOpensThePickerSecondTapClosesIt) {
  auto host = showDetail(recipe_);
  EXPECT_EQ(star(*host), "star accent");
  EXPECT_FALSE(pickerShows(*host));

  // Each tap dereferences the star button, so the star must be present in every state.
  ASSERT_TRUE(host->tap(*starButton(*host)));
  EXPECT_TRUE(isFavorite());
  EXPECT_TRUE(store().favoritesColors.get().empty());
  EXPECT_EQ(star(*host), "star.fill yellow");
  EXPECT_TRUE(pickerShows(*host));

  ASSERT_TRUE(host->tap(*starButton(*host)));
  EXPECT_FALSE(pickerShows(*host));
  EXPECT_TRUE(isFavorite());
  EXPECT_EQ(star(*host), "star.fill yellow");
}

TEST_F(FavoriteStar, ChoosingAColourClosesThePickerAndColoursTheStar) {
  auto host = showDetail(recipe_);
  ASSERT_TRUE(host->tap(*starButton(*host)));
  // The colour segments are tapped by their names.
  ASSERT_TRUE(host->tap("red"));
  EXPECT_FALSE(pickerShows(*host));
  EXPECT_EQ(star(*host), "star.fill red");
  EXPECT_EQ(store().favoriteColor("7"), FavoritesColor::red);

  // Reopening shows the chosen colour as the picker's selection; a favourite is not added twice.
  ASSERT_TRUE(host->tap(*starButton(*host)));
  EXPECT_EQ(store().favorites.get(), std::vector<std::string>{"7"});
  EXPECT_TRUE(isHighlightedSegment(*host->button("red")));
  EXPECT_FALSE(isHighlightedSegment(*host->button("yellow")));
  ASSERT_TRUE(host->tap("purple"));
  EXPECT_EQ(star(*host), "star.fill purple");
  // After settle, the colours read back from storage hold purple alone for "7", replacing red.
  settle();
  EXPECT_EQ(DataObserver::loadStoredFavoriteColors(),
            (std::vector<FavoritesColorPair>{{"7", FavoritesColor::purple}}));
}

// The favourite and its blue colour are set in the store first; removal must clear both in memory
// and, after settle, in storage.
TEST_F(FavoriteStar, RemoveFromFavoritesClosesThePickerAndLeavesAnOutlinedStar) {
  store().addFavorite(recipe_);
  store().setFavoriteColor("7", FavoritesColor::blue);
  auto host = showDetail(recipe_);
  EXPECT_EQ(star(*host), "star.fill blue");

  ASSERT_TRUE(host->tap(*starButton(*host)));
  ASSERT_TRUE(host->tap("Remove from Favorites"));
  EXPECT_FALSE(pickerShows(*host));
  EXPECT_EQ(star(*host), "star accent");
  EXPECT_FALSE(isFavorite());
  EXPECT_TRUE(store().favoritesColors.get().empty());
  settle();
  EXPECT_TRUE(DataObserver::loadStoredFavorites().empty());
  EXPECT_TRUE(DataObserver::loadStoredFavoriteColors().empty());
}

TEST_F(FavoriteStar, ATapOnTheBackdropClosesThePickerAndChangesNothing) {
  store().addFavorite(recipe_);
  store().setFavoriteColor("7", FavoritesColor::green);
  auto host = showDetail(recipe_);
  ASSERT_TRUE(host->tap(*starButton(*host)));
  ASSERT_TRUE(pickerShows(*host));

  // Close is the picker's backdrop.
  ASSERT_TRUE(host->tap("Close"));
  EXPECT_FALSE(pickerShows(*host));
  EXPECT_TRUE(isFavorite());
  EXPECT_EQ(store().favoriteColor("7"), FavoritesColor::green);
  EXPECT_EQ(star(*host), "star.fill green");
}

// The store changes after the screen is built; a render alone, with no tap, must show each change.
TEST_F(FavoriteStar, FollowsChangesMadeElsewhereAtOnce) {
  auto host = showDetail(recipe_);
  store().addFavorite(recipe_);
  store().setFavoriteColor("7", FavoritesColor::purple);
  // render redraws from the store without settling the queues.
  host->render();
  EXPECT_EQ(star(*host), "star.fill purple");
  store().removeFavorite(recipe_);
  host->render();
  EXPECT_EQ(star(*host), "star accent");
}

TEST_F(FavoriteStar, TheListRowAgreesWithTheDetailStarAtOnce) {
  // The list row and the detail screen side by side, both over the shared store.
  const Recipe recipe = recipe_;
  // One host draws both views, so each tap on the detail star is checked against the row in the
  // same frame.
  TestHost host(platform::ui::testing::screenOf([recipe] {
    View row = RecipeRow{recipe, DataObserver::shared()}.body().accessibilityLabel("Row");
    return NavigationStack(VStack({row, Embed<RecipeView>("detail", recipe)}));
  }));
  auto rowStar = [&] { return symbolColor(*host.find("Row")); };
  // The row shows no colour while the recipe is not a favourite.
  EXPECT_EQ(rowStar(), "");

  ASSERT_TRUE(host.tap(*starButton(host)));
  // The row turns yellow as well, the colour of a favourite without a chosen colour.
  EXPECT_EQ(rowStar(), "yellow");
  ASSERT_TRUE(host.tap("red"));
  EXPECT_EQ(rowStar(), "red");
  EXPECT_EQ(star(host), "star.fill red");

  ASSERT_TRUE(host.tap(*starButton(host)));
  ASSERT_TRUE(host.tap("Remove from Favorites"));
  EXPECT_EQ(rowStar(), "");
}

}  // namespace
}  // namespace ombri::test
