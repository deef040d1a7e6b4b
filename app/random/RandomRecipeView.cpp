/*
 * Drives the random recipe screen through two fields: while randomizedPreviewRecipe_ holds a value
 * the shuffle panel shows, and once it is empty the page of recipe_ shows; both start as the
 * placeholder. startPick, run on appear, fills the pool, starts a ticking timer that replaces the
 * candidate, and schedules stopRandomizing. stopRandomizing cancels the timer and schedules
 * showResult, which moves the last candidate into recipe_ and clears the preview. Delayed steps go
 * through lifetime_.
 */
#include "app/random/RandomRecipeView.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "app/random/PlaceholderRecipe.h"
#include "app/root/DestinationView.h"
#include "app/root/RecipesViewDestination.h"
#include "core/ExcelHeader.h"
#include "platform/base/SystemRandom.h"
#include "platform/dispatch/MainQueue.h"

namespace ombri {

using namespace platform::ui;
using platform::dispatch::MainQueue;

namespace {

constexpr double kPictureWidth = 200;
constexpr double kPictureHeight = 150;
constexpr double kPictureCornerRadius = 10;

}  // namespace

RandomRecipeView::RandomRecipeView(DataObserver& dataObserver,
                                   CustomRecipesObserver& customRecipesObserver)
    : dataObserver_(dataObserver),
      customRecipesObserver_(customRecipesObserver),
      recipe_(placeholderRecipe()),
      randomizedPreviewRecipe_(placeholderRecipe()),
      engine_(platform::systemSeededEngine<std::mt19937>()) {}

View RandomRecipeView::body() {
  // Both branches carry an opacity transition under the standard animation, so the switch from
  // shuffle to result fades.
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
  // scaledToFill with the fixed frame and clip crops any picture to 200 by 150 instead of
  // letterboxing it.
  View picture = Image::url(candidate.text(ExcelHeader::FeaturePicture))
                     .scaledToFill()
                     .frame({.width = kPictureWidth, .height = kPictureHeight})
                     .clipShape({.cornerRadius = kPictureCornerRadius});
  return VStack(
             {Spacer(),
              Text("Selecting a random recipe...").font(TextStyle::headline).padding(Edges::bottom),
              Text(candidate.text(ExcelHeader::Recipe)).foregroundColor(Color::secondary),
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
  return randomizedPreviewRecipe_ ? "Selecting..." : recipe_.text(ExcelHeader::Recipe);
}

void RandomRecipeView::startPick() {
  // A result other than the placeholder ends picking for good. An empty pool leaves the
  // placeholder as the result, so the next appearance picks again.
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
    // Excludes the showing candidate by id. With pool A, B, C and B showing, the pick is uniform
    // over A and C; a pool holding only the showing recipe leaves it in place.
    if (!randomizedPreviewRecipe_ || recipe.id() != randomizedPreviewRecipe_->id()) {
      candidates.push_back(&recipe);
    }
  }
  if (candidates.empty()) return;
  std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
  randomizedPreviewRecipe_ = *candidates[pick(engine_)];
}

void RandomRecipeView::stopRandomizing() {
  randomizeTimer_.cancel();
  randomizeTimer_ = {};
  MainQueue::shared().asyncAfter(kRandomResultDelaySeconds,
                                 lifetime_.guard([this] { showResult(); }));
}

void RandomRecipeView::showResult() {
  // With an empty pool no tick changed the preview, so the placeholder it started with becomes the
  // result.
  recipe_ = randomizedPreviewRecipe_.value_or(placeholderRecipe());
  randomizedPreviewRecipe_.reset();
  setNeedsRender();
}

}  // namespace ombri
