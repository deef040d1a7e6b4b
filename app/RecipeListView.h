// The root screen's list: the filter summary row, then the recipes either in one run
// (catalogue and custom recipes ordered together) or in sections ("My Recipes", then one per
// collection), as the store's filter and the sort direction say. Shared by both layouts.
//
//   RecipeListView{store, customStore, recipeSort, [this] { sheetChoice = SheetChoice::filter; }}
//       .body()
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/ui/View.h"

namespace ombri {

struct RecipeListView {
  const DataObserver& dataObserver;
  const CustomRecipesObserver& customRecipesObserver;
  const std::string& recipeSort;
  // Runs when the filter summary row is tapped.
  std::function<void()> openFilter;

  platform::ui::View body() const;

 private:
  platform::ui::View filterSummaryRow() const;
  std::vector<platform::ui::View> flatRows() const;
  std::vector<platform::ui::View> collectionSections() const;
  std::vector<platform::ui::View> rows(const std::vector<Recipe>& recipes) const;
  std::vector<Recipe> customRecipesAsRecipes() const;
};

}  // namespace ombri
