#include "app/gallery/RecipesGalleryView.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "app/detail/RecipeView.h"
#include "app/root/RecipesViewDestination.h"
#include "app/shared/FavoritesColorStyle.h"
#include "core/RecipeListing.h"
#include "platform/base/SystemRandom.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"

namespace ombri {

using namespace platform::ui;

namespace {

constexpr double kPageHorizontalPadding = 2;
constexpr double kCellSpacing = 2;
constexpr double kCellAspectRatio = 4.0 / 3.0;
constexpr double kNameRowPadding = 8;
constexpr double kGradientOpacity = 0.3;
constexpr double kNameShadowOpacity = 0.1;
constexpr double kNameShadowRadius = 4;

bool narrowsTheCatalogue(const RecipeFilter& filter) {
  return filter.groupByCollection || filter.cameras || filter.effects || filter.colorOrBW;
}

}  // namespace

RecipesGalleryView::RecipesGalleryView(DataObserver& dataObserver) : dataObserver_(dataObserver) {
  observe(dataObserver_.favorites);
  observe(dataObserver_.favoritesColors);
  observe(dataObserver_.filter);
}

RecipesGalleryView::~RecipesGalleryView() {
  // Tens of thousands of cells take milliseconds to free; the frame that ends the screen
  // should not wait for that.
  platform::dispatch::globalQueue(platform::dispatch::QualityOfService::background)
      .async([cells = std::move(shuffledRecipePhotos_)] {});
}

View RecipesGalleryView::body() {
  View content =
      VStack({caption(), filterLine(), grid()}).padding(Edges::horizontal, kPageHorizontalPadding);
  return ScrollView(Axis::vertical, std::move(content))
      .navigationTitle("Discover Recipes", TitleDisplayMode::inlineTitle)
      .toolbar({{ToolbarPlacement::trailing, namesButton()}})
      .sheet<RecipePhotoPair>(bind(selectedRecipePair_),
                              [this](const RecipePhotoPair& pair) { return recipeSheet(pair); })
      .task([this] { buildCells(); });
}

// The recipes are chosen here, on the main thread that owns the store; parsing 30,000
// photograph addresses and shuffling them is long work, done on a background queue so that no
// frame waits for it. The cells arrive in a later frame.
void RecipesGalleryView::buildCells() {
  if (!shuffledRecipePhotos_.empty() || isBuildingCells_) return;
  isBuildingCells_ = true;
  auto catalogue = dataObserver_.recipes.snapshot();
  const RecipeListing listing(*catalogue, dataObserver_.favorites.get(),
                              dataObserver_.favoritesColors.get(), dataObserver_.filter.get());
  // The recipes filteredRecipes keeps, in catalogue order rather than its favourites-first
  // name order: the shuffle makes every order equally likely whatever order it starts from,
  // and ordering 10,000 names would cost more than everything else here.
  std::vector<std::size_t> passing = listing.matchingIndices(*catalogue);
  auto cells = std::make_shared<std::vector<RecipePhotoPair>>();
  auto deliver = lifetime_.guard([this, cells] {
    isBuildingCells_ = false;
    shuffledRecipePhotos_ = std::move(*cells);
    setNeedsRender();
  });
  platform::dispatch::globalQueue(platform::dispatch::QualityOfService::userInitiated)
      .async([catalogue, passing = std::move(passing), cells, deliver] {
        *cells = recipePhotoPairs(catalogue, passing);
        // Fisher-Yates, each draw unbiased (uniform_int_distribution).
        // Seeded once from the system; each draw then costs nanoseconds.
        auto random = platform::systemSeededEngine<std::mt19937_64>();
        std::shuffle(cells->begin(), cells->end(), random);
        platform::dispatch::MainQueue::shared().async(deliver);
      });
}

// --- The page -----------------------------------------------------------------------------

View RecipesGalleryView::caption() const {
  return Text("Every Ombri Recipes photo in one place.")
      .font(TextStyle::subheadline)
      .foregroundColor(Color::secondary)
      .multilineTextAlignment(TextAlignment::center)
      .padding();
}

// The search text alone shows no line: the list's search field already shows it.
View RecipesGalleryView::filterLine() const {
  const RecipeFilter& filter = dataObserver_.filter.get();
  if (!narrowsTheCatalogue(filter)) return View();
  return Text("Filter: " + filterSummary(filter))
      .font(TextStyle::footnote, Design::monospaced)
      .padding(Edges::bottom | Edges::horizontal)
      .foregroundColor(Color::secondary)
      .lineLimit(1);
}

View RecipesGalleryView::grid() {
  const bool isCompact = environment().horizontalSizeClass == SizeClass::compact;
  const double minimum =
      isCompact ? kGalleryCompactMinimumCellWidth : kGalleryRegularMinimumCellWidth;
  GridItem column = GridItem::adaptive(minimum, kGalleryMaximumCellWidth);
  column.spacing = kCellSpacing;
  // Cells are made only as the grid draws them: a large catalogue has tens of thousands.
  LazyRows cells{shuffledRecipePhotos_.size(), {}, [this, isCompact](std::size_t index) {
                   return cell(shuffledRecipePhotos_[index], isCompact);
                 }};
  return LazyVGrid({column}, std::move(cells), kCellSpacing);
}

// --- One cell -----------------------------------------------------------------------------

View RecipesGalleryView::cell(const RecipePhotoPair& pair, bool isCompact) {
  View layers = photoLayers(pair);
  if (isCompact) return NavigationLink(RecipesViewDestination::recipe(*pair.recipe), layers);
  return Button(layers, [this, pair] { selectedRecipePair_ = pair; });
}

View RecipesGalleryView::photoLayers(const RecipePhotoPair& pair) const {
  return Rectangle(Color::clear)
      .aspectRatio(kCellAspectRatio, ContentMode::fill)
      .overlay(Image::url(pair.url.absoluteString()).scaledToFill())
      .clipShape({})
      .overlay(nameGradient())
      .overlay(nameRow(*pair.recipe), Alignment::bottom);
}

View RecipesGalleryView::nameGradient() const {
  return LinearGradient({{Color::black.withOpacity(kGradientOpacity), 0}, {Color::clear, 1}},
                        UnitPoint::bottom, UnitPoint::center)
      .opacity(isShowingPhotoNames_ ? 1 : 0)
      .animation(Animation::standard);
}

View RecipesGalleryView::nameRow(const Recipe& recipe) const {
  View name = Text(std::string(recipe.dict.value(ExcelHeader::Recipe).value_or("")))
                  .foregroundColor(Color::white)
                  .font(TextStyle::caption)
                  .multilineTextAlignment(TextAlignment::leading)
                  .shadow(Color::black.withOpacity(kNameShadowOpacity), kNameShadowRadius)
                  .opacity(isShowingPhotoNames_ ? 1 : 0)
                  .animation(Animation::standard);
  return HStack({std::move(name), Spacer(), favoriteStar(recipe)}, Alignment::lastTextBaseline)
      .padding(kNameRowPadding)
      .font(TextStyle::subheadline);
}

// Shown whether or not the names are.
View RecipesGalleryView::favoriteStar(const Recipe& recipe) const {
  const std::string id = recipe.id();
  const auto& favorites = dataObserver_.favorites.get();
  if (std::find(favorites.begin(), favorites.end(), id) == favorites.end()) return View();
  return Image::symbol("star.fill").foregroundColor(systemColor(dataObserver_.favoriteColor(id)));
}

// --- Chrome and presentations -------------------------------------------------------------

View RecipesGalleryView::namesButton() {
  return Button(Image::symbol("character")
                    .accessibilityLabel(isShowingPhotoNames_ ? "Hide Names" : "Show Names"),
                [this] { isShowingPhotoNames_ = !isShowingPhotoNames_; });
}

View RecipesGalleryView::recipeSheet(const RecipePhotoPair& pair) {
  View back = Button(Image::symbol("chevron.backward"), [this] { selectedRecipePair_.reset(); });
  return NavigationStack(Embed<RecipeView>("recipe", *pair.recipe, std::ref(dataObserver_))
                             .toolbar({{ToolbarPlacement::leading, std::move(back)}}));
}

}  // namespace ombri
