// The root screen's list: the filter summary row, then the recipes either in one run
// (catalogue and custom recipes ordered together) or in sections ("My Recipes", then one per
// collection), as the store's filter and the sort direction say. Shared by both layouts.
//
//   RecipeListView{store, customStore, recipeSort, listCache,
//                  [this] { sheetChoice = SheetChoice::filter; }}.body()
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/RecipeListCache.h"
#include "platform/ui/View.h"

namespace ombri {

struct RecipeListView {
  const DataObserver& dataObserver;
  const CustomRecipesObserver& customRecipesObserver;
  const std::string& recipeSort;
  // Keeps the derived order between frames; owned by the screen that shows the list.
  RecipeListCache& listCache;
  // Runs when the filter summary row is tapped.
  std::function<void()> openFilter;

  platform::ui::View body() const;

 private:
  using Content = RecipeListCache::Content;
  platform::ui::View filterSummaryRow() const;
  std::vector<platform::ui::View> collectionSections(
      const std::shared_ptr<const Content>& content) const;
  // The rows of `positions` (held by `content`), made only as the list draws them.
  platform::ui::LazyRows rows(std::shared_ptr<const Content> content,
                              const std::vector<std::size_t>& positions) const;
};

}  // namespace ombri
