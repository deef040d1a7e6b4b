// The random recipe screen: a short animated shuffle through the recipes that pass the current
// search and filters, then the chosen recipe's own screen. For three seconds a new candidate
// shows every tenth of a second, never the same one twice in a row; a second later the last
// one fades in as the result. Coming back to the screen keeps its result.
//
//   Embed<RandomRecipeView>(token, std::ref(dataObserver), std::ref(customRecipesObserver))
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/Recipe.h"
#include "platform/dispatch/Lifetime.h"
#include "platform/ui/Screen.h"

namespace ombri {

// The shuffle's rhythm, in seconds from the start of the pick.
inline constexpr double kRandomizeIntervalSeconds = 0.1;
inline constexpr double kRandomizeStopSeconds = 3.0;
// After the stop, before the result shows.
inline constexpr double kRandomResultDelaySeconds = 1.0;

class RandomRecipeView : public platform::ui::Screen {
 public:
  // The app uses the shared stores; tests hand in stores of their own.
  explicit RandomRecipeView(
      DataObserver& dataObserver = DataObserver::shared(),
      CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared());

  platform::ui::View body() override;

  // The result once the pick is over; the placeholder until then.
  const Recipe& recipe() const { return recipe_; }
  // The candidate of the shuffle; none once the pick is over.
  const std::optional<Recipe>& randomizedPreviewRecipe() const { return randomizedPreviewRecipe_; }
  const std::vector<Recipe>& recipePool() const { return recipePool_; }

 private:
  platform::ui::View shufflePanel(const Recipe& candidate) const;
  platform::ui::View resultContent() const;
  std::string title() const;

  // Runs each time the screen is shown; does nothing once a recipe was picked.
  void startPick();
  std::vector<Recipe> buildPool() const;
  // One tick: a candidate other than the one showing, chosen uniformly.
  void showNextCandidate();
  void stopRandomizing();
  void showResult();

  DataObserver& dataObserver_;
  CustomRecipesObserver& customRecipesObserver_;
  Recipe recipe_;
  std::optional<Recipe> randomizedPreviewRecipe_;
  std::vector<Recipe> recipePool_;
  platform::ui::ScreenTimer randomizeTimer_;
  std::mt19937 engine_;
  // Last member: the delayed steps of a screen that has ended do nothing.
  platform::dispatch::Lifetime lifetime_;
};

}  // namespace ombri
