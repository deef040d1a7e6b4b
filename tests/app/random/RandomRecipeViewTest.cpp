// The random recipe screen on a manual clock: the pool it draws from, the shuffle's candidates
// tick by tick, the result after four seconds by the root's destination rule, and the result
// kept when the screen shows again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/random/BundledPlaceholder.h"
#include "app/random/PlaceholderRecipe.h"
#include "app/random/RandomRecipeView.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/imagecache/ImageCache.h"
#include "tests/app/root/RootTest.h"

namespace ombri::test {
namespace {

using platform::dispatch::MainQueue;
using platform::ui::TestHost;
using namespace platform::ui;

// Ticks before the stop; the tick due with the stop itself may or may not run.
constexpr int kTicksBeforeStop = 29;

// The random screen as the one page below a stack of plain pages the test pushes and pops.
class StackedRandomView : public Screen {
 public:
  // Holds the two stores and a reference to the test's pointer, so the test can reach whichever
  // random screen the embed builds.
  StackedRandomView(DataObserver& dataObserver, CustomRecipesObserver& customRecipesObserver,
                    RandomRecipeView*& shown)
      : dataObserver_(dataObserver), customRecipesObserver_(customRecipesObserver), shown_(shown) {}

  View body() override {
    // bind(path) lets the test push a plain page by filling `path` and pop it by clearing `path`
    // before the next render. Each page shows as a text of its name.
    return NavigationStack<std::string>(bind(path),
                                        Embed("random",
                                              [this]() -> std::unique_ptr<Screen> {
                                                // Each newly built screen is written to `shown_`.
                                                // Comparing the pointer before and after navigation
                                                // tells whether the screen was rebuilt or kept.
                                                auto screen = std::make_unique<RandomRecipeView>(
                                                    dataObserver_, customRecipesObserver_);
                                                shown_ = screen.get();
                                                return screen;
                                              }),
                                        [](const std::string& page) { return Text(page); });
  }

  // Pages stacked above the random screen; when empty, the random screen itself shows.
  std::vector<std::string> path;

 private:
  DataObserver& dataObserver_;
  CustomRecipesObserver& customRecipesObserver_;
  RandomRecipeView*& shown_;
};

class RandomRecipeViewTest : public RootTest {
 protected:
  void TearDown() override {
    // The random host and its screens end before RootTest's own teardown runs.
    randomHost_.reset();
    RootTest::TearDown();
  }

  // Shows a random screen over the test's stores, on its own.
  void showRandom() {
    // The builder runs on render, which sets random_ and stack_. Both stay null until the render
    // just below.
    randomHost_ = std::make_unique<TestHost>([this]() -> std::unique_ptr<Screen> {
      auto stacked = std::make_unique<StackedRandomView>(*store_, *customStore_, random_);
      stack_ = stacked.get();
      return stacked;
    });
    randomHost_->render();
  }
  RandomRecipeView& random() { return *random_; }
  TestHost& randomHost() { return *randomHost_; }

  // One tenth of a second of the shuffle; returns the candidate then shown.
  std::string tick() {
    // Advancing one interval and draining the queue runs the tick due at that moment. Rendering
    // afterwards makes the visible texts current.
    clock_->advance(kRandomizeIntervalSeconds);
    MainQueue::shared().runUntilIdle();
    randomHost_->render();
    return shownCandidate();
  }
  // The name under "Selecting a random recipe..."; empty when the panel is gone.
  std::string shownCandidate() const {
    auto texts = randomHost_->visibleTexts();
    // The candidate is the text right after the panel's label. The `i + 1 < size` bound keeps that
    // lookahead in range.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
      if (texts[i] == "Selecting a random recipe...") return texts[i + 1];
    }
    return "";
  }
  // Every candidate of the three seconds of shuffle, tick by tick, up to the stop.
  std::vector<std::string> shuffle() {
    std::vector<std::string> shown;
    for (int i = 0; i < kTicksBeforeStop; ++i) shown.push_back(tick());
    // 29 ticks plus this one give 30 samples, three seconds at a tenth each. This last one falls
    // on the stop, where the candidate may or may not change.
    shown.push_back(tick());
    return shown;
  }
  std::string inlineTitle() const {
    for (const auto& heading : randomHost_->findAll("heading")) {
      // Only the heading with the inline title class counts, since the detail screen shows other
      // headings too.
      if (heading.hasClass("ui-title-inline")) return heading.text();
    }
    return "";
  }

  RandomRecipeView* random_ = nullptr;
  StackedRandomView* stack_ = nullptr;
  std::unique_ptr<TestHost> randomHost_;
};

TEST_F(RandomRecipeViewTest, APoolOfOneReplacesThePlaceholderOnTheFirstTickAndKeepsIt) {
  setRecipes({catalogueRecipe("Tri-X", "B02")});
  showRandom();
  EXPECT_EQ(inlineTitle(), "Selecting...");
  EXPECT_EQ(shownCandidate(), "Kodachrome 64") << "the placeholder shows before the first tick";
  EXPECT_EQ(randomHost().find("Kodachrome 64")->foregroundColor(), "secondary");

  std::vector<std::string> shown = shuffle();
  // With a pool of one, every tick from the first on shows that recipe, so the placeholder never
  // returns.
  EXPECT_EQ(shown, std::vector<std::string>(kTicksBeforeStop + 1, "Tri-X"));
  // This lands one interval short of the result delay after the shuffle; the tick() below reaches
  // the delay and brings the result.
  advance(kRandomResultDelaySeconds - kRandomizeIntervalSeconds);
  randomHost().render();
  EXPECT_EQ(shownCandidate(), "Tri-X") << "the last candidate stays until the fourth second";
  tick();
  EXPECT_FALSE(random().randomizedPreviewRecipe());
  EXPECT_EQ(random().recipe().id(), "B02");
  EXPECT_EQ(inlineTitle(), "Tri-X");
  EXPECT_EQ(shownCandidate(), "");
  EXPECT_TRUE(randomHost().find("Samples")) << "the recipe's detail screen shows";
}

TEST_F(RandomRecipeViewTest, APoolOfTwoAlternatesOnEveryTick) {
  setRecipes({catalogueRecipe("Tri-X", "B02"), catalogueRecipe("Velvia", "C03")});
  showRandom();
  std::vector<std::string> shown = shuffle();
  // The loop starts at 1 and stops before the stop's own tick, whose change is not guaranteed. A
  // pool of two must never repeat on consecutive ticks.
  for (std::size_t i = 1; i < kTicksBeforeStop; ++i) {
    EXPECT_NE(shown[i], shown[i - 1]) << "tick " << i;
    EXPECT_TRUE(shown[i] == "Tri-X" || shown[i] == "Velvia") << shown[i];
  }
}

TEST_F(RandomRecipeViewTest, OnlyTheRecipesMatchingTheSearchEverShowAndOneOfThemIsTheResult) {
  setRecipes({catalogueRecipe("Portra 400", "P1"), catalogueRecipe("Tri-X", "B02"),
              catalogueRecipe("Superia Portrait", "P2"), catalogueRecipe("Velvia", "C03")});
  setCustomRecipes({customRecipe("My Portra", "CUSTOM-1"), customRecipe("Mine", "CUSTOM-2")});
  RecipeFilter filter = store_->filter.get();
  // The expected pool shows the query is trimmed, matched without regard to case, and applied to
  // custom recipes too. Recipes whose names lack it stay out.
  filter.searchQuery = "  portra ";
  store_->filter.set(filter);
  showRandom();

  std::set<std::string> pool;
  for (const auto& recipe : random().recipePool()) pool.insert(recipe.id());
  EXPECT_EQ(pool, (std::set<std::string>{"P1", "P2", "CUSTOM-1"}));
  const std::set<std::string> matching{"Portra 400", "Superia Portrait", "My Portra"};
  std::vector<std::string> shown = shuffle();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(matching.count(shown[i])) << shown[i] << " at tick " << i;
    if (i > 0 && i < kTicksBeforeStop) {
      EXPECT_NE(shown[i], shown[i - 1]) << "tick " << i;
    }
  }
  advance(kRandomResultDelaySeconds);
  // The result is the last candidate shown, compared through the recipe's name column.
  EXPECT_EQ(random().recipe().dict.value(ExcelHeader::Recipe), shown.back());
}

TEST_F(RandomRecipeViewTest, AnEmptyPoolShowsThePlaceholderThroughoutThenItsDetail) {
  showRandom();
  std::vector<std::string> shown = shuffle();
  // With nothing to draw from, the placeholder stays through the whole shuffle and then becomes
  // the result.
  EXPECT_EQ(shown, std::vector<std::string>(kTicksBeforeStop + 1, "Kodachrome 64"));
  advance(kRandomResultDelaySeconds);
  randomHost().render();
  EXPECT_EQ(random().recipe(), placeholderRecipe());
  EXPECT_FALSE(random().recipe().isSourcedFromCustomRecipe);
  EXPECT_EQ(inlineTitle(), "Kodachrome 64");
  EXPECT_TRUE(randomHost().find("Samples"));
  // The detail asks the image route for the placeholder's picture address, percent-encoded in the
  // query.
  auto picture = randomHost().html().find("image?url=https%3A%2F%2Fbundled.ombri-recipes.invalid");
  EXPECT_NE(picture, std::string::npos) << "the bundled picture is asked for";
  ASSERT_TRUE(randomHost().tap("Open Website"));
  std::vector<std::string> headings;
  for (const auto& heading : randomHost().findAll("heading")) headings.push_back(heading.text());
  EXPECT_NE(std::ranges::find(headings, "The look"), headings.end())
      << "the bundled article shows in the sheet, with no address to reach";
  EXPECT_FALSE(randomHost().find("Open in Browser"));
}

TEST_F(RandomRecipeViewTest, TheResultStaysWhenTheScreenShowsAgainAndNoShuffleFollows) {
  setRecipes({catalogueRecipe("Tri-X", "B02"), catalogueRecipe("Velvia", "C03")});
  showRandom();
  shuffle();
  advance(kRandomResultDelaySeconds);
  randomHost().render();
  std::string result = random().recipe().id();
  RandomRecipeView* screen = random_;

  // Pushing a page hides the random screen. Ten seconds pass while it is hidden, far past the
  // shuffle's steps, before it is popped back.
  stack_->path = {"Elsewhere"};
  randomHost().render();
  clock_->advance(10);
  MainQueue::shared().runUntilIdle();
  stack_->path.clear();
  randomHost().render();
  // The same pointer means the stack kept the screen instead of building a new one, which is why
  // the result survives.
  EXPECT_EQ(random_, screen) << "the same screen";
  EXPECT_EQ(random().recipe().id(), result);
  EXPECT_FALSE(random().randomizedPreviewRecipe());
  EXPECT_EQ(shownCandidate(), "");
  // With no panel shown, a tick yields an empty candidate, so showing the screen again started no
  // new shuffle.
  EXPECT_EQ(tick(), "") << "no new shuffle starts";
}

TEST_F(RandomRecipeViewTest, ACustomRecipeResultOpensTheCustomRecipeScreenFromTheRoot) {
  // This test and the next drive the root host rather than the standalone one, so the result's
  // destination comes from the root.
  show();
  setCustomRecipes({customRecipe("Mine", "CUSTOM-1")});
  ASSERT_TRUE(host().tap("Shuffle"));
  EXPECT_TRUE(host().find("Selecting a random recipe..."));
  advance(kRandomizeIntervalSeconds);
  EXPECT_TRUE(host().find("Mine"));
  // Advancing by the stop time after the first tick passes the stop; the one candidate remains
  // shown.
  advance(kRandomizeStopSeconds);
  EXPECT_TRUE(host().find("Mine")) << "still the shuffle's last candidate";
  advance(kRandomResultDelaySeconds);
  EXPECT_FALSE(host().find("Selecting a random recipe..."));
  EXPECT_TRUE(host().button("Recipe Actions")) << "the root's screen for a custom recipe";
  EXPECT_TRUE(host().find("Mine"));
}

TEST_F(RandomRecipeViewTest, LeavingDuringTheShuffleEndsTheScreenQuietly) {
  show();
  setRecipes({catalogueRecipe("Tri-X", "B02"), catalogueRecipe("Velvia", "C03")});
  ASSERT_TRUE(host().tap("Shuffle"));
  advance(1.0);
  // Popping mid-shuffle ends the screen while its stop and result steps are still scheduled on the
  // clock.
  ASSERT_TRUE(host().pop());
  // The screen has ended: its stop and result steps must not reach it.
  advance(kRandomizeStopSeconds);
  advance(kRandomResultDelaySeconds);
  EXPECT_TRUE(host().find("FILTER"));
  ASSERT_TRUE(host().tap("Shuffle"));
  // A fresh press shows the placeholder again, so the new screen starts its own pick rather than
  // resuming the ended one.
  EXPECT_TRUE(host().find("Kodachrome 64")) << "a new press starts a new pick";
}

TEST_F(RandomRecipeViewTest, ThePlaceholderPictureIsCachedUnderItsAddressWithoutTheNetwork) {
  // The cache opens over a folder of the temporary device root with no server behind it, so any
  // bytes found came from storePlaceholderPicture.
  platform::imagecache::ImageCache cache(deviceRoot_.path() / "ImageCache");
  storePlaceholderPicture(cache);
  auto bytes = cache.imageData(kPlaceholderPictureURL);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->starts_with("\x89PNG\r\n\x1a\n")) << "a PNG";
  EXPECT_TRUE(cache.diskImageDataExists(kPlaceholderPictureURL)) << "kept across launches too";
  // The placeholder recipe's picture address is the key the picture was stored under, so its
  // detail screen finds it in the cache.
  EXPECT_EQ(placeholderRecipe().featurePictureURL()->absoluteString(), kPlaceholderPictureURL);
}

}  // namespace
}  // namespace ombri::test
