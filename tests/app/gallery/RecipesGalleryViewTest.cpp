// The photo gallery opened from the root's menu: one cell per photograph of the catalogue
// recipes passing the search and filters, a new order per visit, the filter line, names and
// stars over the photographs, the grid's widths, and taps that push or present the recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/gallery/RecipesGalleryView.h"
#include "platform/ui/Window.h"
#include "platform/url/Url.h"
#include "tests/app/root/RootTest.h"

namespace ombri::test {
namespace {

using platform::ui::TestNode;
using Photos = std::vector<std::string>;

// Gives each name its own address, so a cell is identified by the picture it loads.
std::string photo(const std::string& name) { return "https://photos.example/" + name + ".jpg"; }

// A catalogue recipe with these photographs (as the Photographs cell lists them).
Recipe recipeWithPhotos(const std::string& name, const std::string& id, const Photos& photos,
                        const std::string& camera = "GR III") {
  std::string cell;
  // Joins the addresses with ", " as a catalogue cell lists them; an empty list gives an empty
  // cell.
  for (const auto& name : photos) cell += (cell.empty() ? "" : ", ") + photo(name);
  return catalogueRecipe(name, id,
                         {{ExcelHeader::Photographs, cell}, {ExcelHeader::Camera, camera}});
}

class GalleryTest : public RootTest {
 protected:
  void showCatalogue(int width = kPhoneWidth) {
    // show lays out the root at the given width before the catalogue is set.
    show(width);
    // Four photographs in all: three for Kodachrome, one for Tri-X (the only GR IV recipe) and
    // none for Bare.
    setRecipes({recipeWithPhotos("Kodachrome", "A01", {"a1", "a2", "a3"}),
                recipeWithPhotos("Tri-X", "B02", {"b1"}, "GR IV"),
                recipeWithPhotos("Bare", "C03", {})});
  }
  // The cells are drawn once the page has appeared, in the frame after.
  void openGallery() {
    // The gallery is reached from the root's More menu.
    ASSERT_TRUE(host().chooseMenuItem("More", "Discover Recipes"));
    settle();
    host().render();
  }
  void setFilter(const RecipeFilter& filter) {
    // setFilter writes the store's filter and renders, without opening the gallery.
    store_->filter.set(filter);
    host().render();
  }

  std::vector<TestNode> cells() const {
    std::vector<TestNode> found;
    // Collects every element marked as a grid cell, in page order.
    for (const auto& node : host_().findAll("")) {
      if (node.hasClass("ui-grid-cell")) found.push_back(node);
    }
    return found;
  }
  // The photograph each shown cell draws, in page order.
  Photos cellPhotos() const {
    Photos photos;
    for (const auto& cell : cells()) {
      // Takes each cell's first img. A source off the image route is kept with a marker, so a
      // failure shows it.
      auto image = cell.element().find_node(
          [](pugi::xml_node n) { return std::string_view(n.name()) == "img"; });
      std::string source = image.attribute("src").value();
      const std::string prefix = "image?url=";
      // For example, "image?url=https%3A%2F%2Fphotos.example%2Fa1.jpg" decodes back to
      // photo("a1").
      photos.push_back(source.starts_with(prefix)
                           ? platform::url::percentDecoded(source.substr(prefix.size()))
                           : "no picture: " + source);
    }
    return photos;
  }
  static Photos sorted(Photos photos) {
    std::sort(photos.begin(), photos.end());
    return photos;
  }
  // The opacity the element showing `text` inside `cell` is drawn at ("1", "0"), from its own
  // style or its nearest ancestor's inside the cell.
  static std::string opacityOf(const TestNode& cell, const std::string& text) {
    // The element sought holds exactly `text` and has no element children, so the deepest match is
    // taken. The walk then climbs up to, but not into, the cell; "none" means no opacity was set
    // along the way.
    auto node = cell.element().find_node([&](pugi::xml_node n) {
      return n.type() == pugi::node_element && TestNode(n).text() == text &&
             !n.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; });
    });
    for (; node && node != cell.element(); node = node.parent()) {
      std::string style = node.attribute("style").value();
      if (auto at = style.find("opacity:"); at != std::string::npos) {
        return style.substr(at + 8, style.find(';', at) - at - 8);
      }
    }
    return "none";
  }
  // Taps the first cell as the page would: its link on a phone, its button on a wide window.
  bool tapFirstCell() {
    // The first descendant with a data-control attribute is the link or button that the window
    // width chose.
    auto control = cells().front().element().find_node(
        [](pugi::xml_node n) { return !n.attribute("data-control").empty(); });
    return control && host().tap(TestNode(control));
  }
  static std::optional<TestNode> starOf(const TestNode& cell) {
    auto star = cell.element().find_node([](pugi::xml_node n) {
      // Only a filled star symbol counts; a cell without one gives nothing.
      return std::string_view(n.attribute("data-symbol").value()) == "star.fill";
    });
    if (!star) return std::nullopt;
    return TestNode(star);
  }
  // host() is not const, so the const helpers reach it through a cast.
  const platform::ui::TestHost& host_() const { return const_cast<GalleryTest*>(this)->host(); }
};

TEST_F(GalleryTest, EachPhotographOfACatalogueRecipeIsOneCellAndCustomRecipesHaveNone) {
  showCatalogue();
  CustomRecipe mine = customRecipe("Mine", "X1");
  // A custom recipe with a picture file shows that only catalogue photographs make cells.
  mine.imageFilenames = {"X1-picture.jpg"};
  setCustomRecipes({mine});
  openGallery();
  EXPECT_TRUE(host().find("Discover Recipes")) << "the page's title";
  EXPECT_TRUE(host().find("Every Ombri Recipes photo in one place."));
  EXPECT_EQ(sorted(cellPhotos()), (Photos{photo("a1"), photo("a2"), photo("a3"), photo("b1")}))
      << "three cells for three photographs, none for a recipe without, none for custom ones";
}

TEST_F(GalleryTest, EveryVisitDrawsANewOrderWhichReturningKeeps) {
  show(kTabletWidth);
  // Twelve recipes of two photographs each give 24 cells to order.
  std::vector<Recipe> recipes;
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    recipes.push_back(recipeWithPhotos("Recipe " + n, n, {n + "-a", n + "-b"}));
  }
  setRecipes(recipes);
  openGallery();
  const Photos first = cellPhotos();
  ASSERT_EQ(first.size(), 24u);
  // Opening a recipe and closing its sheet returns to the same gallery screen.
  ASSERT_TRUE(tapFirstCell());
  ASSERT_TRUE(host().dismissSheet());
  EXPECT_EQ(cellPhotos(), first) << "the screen keeps its order while it lives";
  openGallery();  // over the gallery that shows: 24! orders, so a repeat means no new draw
  const Photos second = cellPhotos();
  EXPECT_NE(second, first);
  EXPECT_EQ(sorted(second), sorted(first));

  // Popping at phone width returns to the list, so the next opening is a new visit.
  host().window().setWidth(kPhoneWidth);
  host().render();
  ASSERT_TRUE(host().pop());
  openGallery();
  EXPECT_NE(cellPhotos(), second) << "back to the list and in again is a new visit";
}

TEST_F(GalleryTest, TheFilterLineShowsForFiltersButNotForASearchAlone) {
  struct Case {
    const char* what;
    RecipeFilter filter;
    std::optional<std::string> line;
    Photos photos;
  };
  const Photos all{photo("a1"), photo("a2"), photo("a3"), photo("b1")};
  // Each case sets the store's filter, opens the gallery and pops back. A search narrows the
  // photographs, ignoring letter case and surrounding spaces, but draws no filter line. Any
  // filter, even grouping alone (shown as All), draws one line naming it, and a filter nobody
  // matches leaves no cells.
  const Case cases[] = {
      {"nothing chosen", defaultFilter, std::nullopt, all},
      {"a search alone",
       {.searchQuery = " kODA "},
       std::nullopt,
       {photo("a1"), photo("a2"), photo("a3")}},
      {"a camera", {.cameras = std::vector<std::string>{"GR IV"}}, "Filter: GR IV", {photo("b1")}},
      {"a camera and a search",
       {.cameras = std::vector<std::string>{"GR IV"}, .searchQuery = "x"},
       "Filter: GR IV",
       {photo("b1")}},
      {"grouping alone", {.groupByCollection = true}, "Filter: All", all},
      {"a colour nobody has", {.colorOrBW = std::string("B&W")}, "Filter: B&W", {}},
  };
  showCatalogue();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setFilter(c.filter);
    openGallery();
    std::vector<std::string> lines;
    for (const auto& text : host().visibleTexts()) {
      if (text.starts_with("Filter:")) lines.push_back(text);
    }
    EXPECT_EQ(lines, c.line ? std::vector<std::string>{*c.line} : std::vector<std::string>{});
    EXPECT_EQ(sorted(cellPhotos()), sorted(c.photos));
    EXPECT_TRUE(host().find("Every Ombri Recipes photo in one place."));
    ASSERT_TRUE(host().pop());
  }
}

TEST_F(GalleryTest, ChangingTheFilterWhileTheGalleryShowsKeepsItsCells) {
  showCatalogue();
  setFilter({.cameras = std::vector<std::string>{"GR IV"}});
  openGallery();
  // The cells drawn under the GR IV filter stay after the filter resets, while the line follows
  // the store at once.
  setFilter(defaultFilter);
  EXPECT_EQ(cellPhotos(), (Photos{photo("b1")}));
  EXPECT_FALSE(host().find("Filter: GR IV")) << "the line follows the store's filter";
}

TEST_F(GalleryTest, StarsShowInTheirColoursWhetherOrNotNamesDo) {
  showCatalogue();
  store_->favorites.set({"A01"});
  store_->favoritesColors.set({{"A01", FavoritesColor::red}});
  openGallery();
  // Every cell's text is its recipe name and is checked for its opacity; only Kodachrome, the
  // favourite A01, carries a star, drawn in red.
  auto expectCells = [&](const std::string& nameOpacity) {
    for (const auto& cell : cells()) {
      const bool isKodachrome = cell.text() == "Kodachrome";
      SCOPED_TRACE(cell.text());
      EXPECT_EQ(opacityOf(cell, cell.text()), nameOpacity);
      auto star = starOf(cell);
      ASSERT_EQ(star.has_value(), isKodachrome) << "only the favourite has a star";
      if (star) {
        EXPECT_EQ(star->foregroundColor(), "red");
      }
    }
  };
  // Names start hidden, so only Show Names is offered.
  EXPECT_FALSE(host().button("Hide Names"));
  expectCells("0");
  ASSERT_TRUE(host().tap("Show Names"));
  expectCells("1");
  ASSERT_TRUE(host().tap("Hide Names"));
  expectCells("0");
}

TEST_F(GalleryTest, CellsAreAtLeast150PointsWideOnPhonesAnd250OnWideWindowsAndAtMost400) {
  // The grid's style sets the column range: the minimum depends on the window width, while the
  // 400px maximum and the 2px gap do not.
  const std::pair<int, const char*> cases[] = {
      {kPhoneWidth, "minmax(150px,400px)"},
      {kTabletWidth, "minmax(250px,400px)"},
  };
  for (const auto& [width, columns] : cases) {
    showCatalogue(width);
    openGallery();
    auto grid = host().findAll("");
    auto found = std::find_if(grid.begin(), grid.end(),
                              [](const TestNode& n) { return n.hasClass("ui-grid"); });
    ASSERT_NE(found, grid.end());
    const std::string style = found->attribute("style");
    EXPECT_NE(style.find(columns), std::string::npos) << style;
    EXPECT_NE(style.find("gap:2px"), std::string::npos) << style;
  }
}

TEST_F(GalleryTest, OnlyTheFirstCellsOfALargeGalleryAreDrawn) {
  show();
  std::vector<Recipe> recipes;
  // Forty recipes of three photographs give 120 cells. The first render stops at the lazy batch
  // size, and one loadMore draws the rest.
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    recipes.push_back(recipeWithPhotos("Recipe " + n, n, {n + "-a", n + "-b", n + "-c"}));
  }
  setRecipes(recipes);
  openGallery();
  EXPECT_EQ(cells().size(), platform::ui::kLazyRowBatch);
  ASSERT_TRUE(host().loadMore());
  EXPECT_EQ(cells().size(), 120u);
}

TEST_F(GalleryTest, OnAPhoneATapPushesTheRecipeOntoTheRootsStack) {
  showCatalogue();
  openGallery();
  const Photos order = cellPhotos();
  // The order is random, so the expected recipe is derived from whichever photograph came first.
  const std::string tapped = order.front();
  ASSERT_TRUE(tapFirstCell());
  // Pushing makes the navigation path two entries deep.
  ASSERT_EQ(root().navigationPath().size(), 2u);
  const Recipe* recipe = root().navigationPath().back().recipeValue();
  ASSERT_TRUE(recipe);
  const std::string name = tapped == photo("b1") ? "Tri-X" : "Kodachrome";
  // The pushed entry carries the recipe itself, so its name is read from the recipe's dict.
  EXPECT_EQ(recipe->dict.value(ExcelHeader::Recipe), name);
  EXPECT_TRUE(host().find("RECIPE")) << "the detail screen shows";
  ASSERT_TRUE(host().pop());
  EXPECT_EQ(cellPhotos(), order) << "returning keeps the order";
}

TEST_F(GalleryTest, OnAWideWindowATapPresentsTheRecipeInASheetThatBackCloses) {
  showCatalogue(kTabletWidth);
  openGallery();
  // Closing by the Back chevron and by dismissing the sheet must both remove the dialog and the
  // detail, with nothing pushed.
  for (const char* close : {"Back", "dismiss"}) {
    SCOPED_TRACE(close);
    ASSERT_TRUE(tapFirstCell());
    EXPECT_EQ(root().navigationPath().size(), 1u) << "nothing is pushed";
    // Exactly one dialog shows: the sheet holding the detail screen.
    ASSERT_EQ(host().findAll("dialog").size(), 1u);
    EXPECT_TRUE(host().find("RECIPE")) << "the detail screen shows in the sheet";
    auto back = host().button("Back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->symbol(), "chevron.backward");
    if (std::string(close) == "Back") {
      ASSERT_TRUE(host().tap(*back));
    } else {
      ASSERT_TRUE(host().dismissSheet());
    }
    EXPECT_TRUE(host().findAll("dialog").empty());
    EXPECT_FALSE(host().find("RECIPE"));
  }
}

}  // namespace
}  // namespace ombri::test
