// The root screen's list: the filter summary row, then the recipes either in one run
// (catalogue and custom recipes ordered together) or in sections ("My Recipes", then one per
// collection), as the store's filter and the sort direction say. Shared by both layouts.
//
//   RecipeListView{store, customStore, recipeSort, [this] { sheetChoice = SheetChoice::filter; }}
//       .body()
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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
  struct Listing;
  platform::ui::View filterSummaryRow() const;
  platform::ui::View flatRows() const;
  std::vector<platform::ui::View> collectionSections() const;
  // The rows of `positions` in `listing`, made only as the list draws them.
  platform::ui::LazyRows rows(std::shared_ptr<const Listing> listing,
                              std::vector<std::size_t> positions) const;
};

}  // namespace ombri
