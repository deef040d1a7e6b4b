/*
 * Picks a random recipe, showing a changing preview of candidates first. On appearance, startPick
 * builds a pool of catalogue and custom recipes run through the store's filter. It starts a
 * repeating timer that swaps the previewed candidate, and schedules stopRandomizing.
 * stopRandomizing cancels the timer and, after a further delay, showResult makes the last
 * candidate the chosen recipe and clears the preview. While randomizedPreviewRecipe_ holds a value
 * the body shows the shuffle panel; otherwise it shows the chosen recipe's own screen.
 */
#include "app/RandomRecipeView.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "app/PlaceholderRecipe.h"
#include "app/RecipesView.h"
#include "app/RecipesViewDestination.h"
#include "core/ExcelHeader.h"
#include "platform/dispatch/MainQueue.h"

namespace ombri {

using namespace platform::ui;
using platform::dispatch::MainQueue;

namespace {

constexpr double kPictureWidth = 200;
constexpr double kPictureHeight = 150;
constexpr double kPictureCornerRadius = 10;

// A missing cell reads as empty text, so a recipe without a picture or a name yields an empty
// image address or an empty label.
std::string cellText(const Recipe& recipe, ExcelHeader header) {
  return std::string(recipe.dict.value(header).value_or(""));
}

// A Mersenne twister seeded with a full state's worth of the system's random words, so that
// two screens never shuffle alike.
std::mt19937 seededEngine() {
  std::random_device device;
  std::array<std::random_device::result_type, std::mt19937::state_size> words;
  // std::ref makes generate call the one random_device instead of copying it, which random_device
  // does not allow.
  std::ranges::generate(words, std::ref(device));
  std::seed_seq seed(words.begin(), words.end());
  return std::mt19937(seed);
}

}  // namespace

// recipe_ and the preview both start as the placeholder recipe, so the first frame shows the
// shuffle panel and startPick can tell that no pick has been made yet.
RandomRecipeView::RandomRecipeView(DataObserver& dataObserver,
                                   CustomRecipesObserver& customRecipesObserver)
    : dataObserver_(dataObserver),
      customRecipesObserver_(customRecipesObserver),
      recipe_(placeholderRecipe()),
      randomizedPreviewRecipe_(placeholderRecipe()),
      engine_(seededEngine()) {}

View RandomRecipeView::body() {
  View content =
      randomizedPreviewRecipe_
          ? ZStack({Rectangle(Color::systemBackground),
                    shufflePanel(*randomizedPreviewRecipe_).transition(Transition::opacity)})
          : resultContent().transition(Transition::opacity);
  return content.animation(Animation::standard)
      .navigationTitle(title(), TitleDisplayMode::inlineTitle)
      .onAppear([this] { startPick(); });
}

View RandomRecipeView::shufflePanel(const Recipe& candidate) const {
  View picture = Image::url(cellText(candidate, ExcelHeader::FeaturePicture))
                     .scaledToFill()
                     .frame({.width = kPictureWidth, .height = kPictureHeight})
                     .clipShape({.cornerRadius = kPictureCornerRadius});
  return VStack(
             {Spacer(),
              Text("Selecting a random recipe...").font(TextStyle::headline).padding(Edges::bottom),
              Text(cellText(candidate, ExcelHeader::Recipe)).foregroundColor(Color::secondary),
              std::move(picture), Spacer()})
      .frame({.maxWidth = kInfinity})
      .background(Color::systemBackground);
}

// The picked recipe's screen, by the same rule as the root's destinations.
View RandomRecipeView::resultContent() const {
  return destinationView(RecipesViewDestination::recipe(recipe_), dataObserver_,
                         customRecipesObserver_);
}

std::string RandomRecipeView::title() const {
  return randomizedPreviewRecipe_ ? "Selecting..." : cellText(recipe_, ExcelHeader::Recipe);
}

void RandomRecipeView::startPick() {
  // Any recipe other than the placeholder means a pick has already finished, so appearing again
  // does not start a new one.
  if (recipe_.id() != placeholderRecipe().id()) return;
  recipePool_ = buildPool();
  randomizeTimer_ = startTimer(kRandomizeIntervalSeconds, [this] { showNextCandidate(); });
  MainQueue::shared().asyncAfter(kRandomizeStopSeconds,
                                 lifetime_.guard([this] { stopRandomizing(); }));
}

std::vector<Recipe> RandomRecipeView::buildPool() const {
  std::vector<Recipe> recipes = dataObserver_.recipes.get();
  for (const auto& custom : customRecipesObserver_.customRecipes.get()) {
    recipes.push_back(custom.asRecipe());
  }
  return dataObserver_.filteredRecipes(recipes, false);
}

void RandomRecipeView::showNextCandidate() {
  std::vector<const Recipe*> candidates;
  for (const auto& recipe : recipePool_) {
    // The current candidate is left out so that each tick shows a different recipe. With a pool of
    // one recipe A, the first tick shows A; later ticks find no candidates and the preview stays
    // on A.
    if (!randomizedPreviewRecipe_ || recipe.id() != randomizedPreviewRecipe_->id()) {
      candidates.push_back(&recipe);
    }
  }
  // With an empty pool the preview stays the placeholder, and showResult then makes the
  // placeholder the result.
  if (candidates.empty()) return;
  // Uniform over indices 0 to size-1: with 5 candidates, each of indices 0 to 4 is drawn with
  // chance 1/5.
  std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
  randomizedPreviewRecipe_ = *candidates[pick(engine_)];
}

void RandomRecipeView::stopRandomizing() {
  // Stopping the ticks before the result delay makes the last candidate shown the one that
  // showResult picks.
  randomizeTimer_.cancel();
  randomizeTimer_ = {};
  MainQueue::shared().asyncAfter(kRandomResultDelaySeconds,
                                 lifetime_.guard([this] { showResult(); }));
}

void RandomRecipeView::showResult() {
  // value_or covers a preview that is already empty. Clearing the preview switches body from the
  // shuffle panel to the result screen, and setNeedsRender asks for that new frame.
  recipe_ = randomizedPreviewRecipe_.value_or(placeholderRecipe());
  randomizedPreviewRecipe_.reset();
  setNeedsRender();
}

}  // namespace ombri
