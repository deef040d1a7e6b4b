#include "app/RecipeListView.h"

#include <unordered_map>

#include "app/RecipeRow.h"
#include "app/RecipeSort.h"
#include "app/RecipesViewDestination.h"

namespace ombri {

using namespace platform::ui;

View RecipeListView::body() const {
  std::vector<View> content{filterSummaryRow()};
  auto recipes = dataObserver.filter->groupByCollection ? collectionSections() : flatRows();
  for (auto& item : recipes) content.push_back(std::move(item));
  return List(std::move(content), ListStyle::insetGrouped);
}

View RecipeListView::filterSummaryRow() const {
  FrameSize fullWidth;
  fullWidth.maxWidth = kInfinity;
  // The spacer and the whole-width frame make the blank part of the row tappable too.
  return HStack({Text("FILTER")
                     .font(TextStyle::footnote, Design::monospaced)
                     .foregroundColor(Color::accent),
                 Text(filterSummary(dataObserver.filter.get()))
                     .font(TextStyle::footnote, Design::monospaced)
                     .foregroundColor(Color::secondary)
                     .lineLimit(1),
                 Spacer()})
      .frame(fullWidth)
      .onTapGesture(openFilter)
      .id("filter-summary");
}

std::vector<View> RecipeListView::flatRows() const {
  std::vector<Recipe> all = dataObserver.recipes.get();
  for (auto& custom : customRecipesAsRecipes()) all.push_back(std::move(custom));
  return rows(dataObserver.filteredRecipes(all, isReversedRecipeSort(recipeSort)));
}

std::vector<View> RecipeListView::collectionSections() const {
  const bool reversed = isReversedRecipeSort(recipeSort);
  std::vector<View> sections;
  auto mine = dataObserver.filteredRecipes(customRecipesAsRecipes(), reversed);
  if (!mine.empty()) sections.push_back(Section("My Recipes", rows(mine)).id("My Recipes"));
  for (const auto& collection : dataObserver.availableCollections()) {
    auto recipes = dataObserver.recipesInCollection(collection, reversed);
    if (recipes.empty()) continue;
    // Prefixed so that a collection named "My Recipes" keeps a place of its own.
    sections.push_back(Section(collection, rows(recipes)).id("collection:" + collection));
  }
  return sections;
}

std::vector<View> RecipeListView::rows(const std::vector<Recipe>& recipes) const {
  std::vector<View> result;
  result.reserve(recipes.size());
  // Catalogues may repeat an id (or leave it blank): each row still needs a place of its own.
  std::unordered_map<std::string, int> seen;
  for (const auto& recipe : recipes) {
    std::string identity = (recipe.isSourcedFromCustomRecipe ? "custom:" : "recipe:") + recipe.id();
    if (int repeats = seen[identity]++; repeats > 0) identity += "#" + std::to_string(repeats);
    result.push_back(NavigationLink(RecipesViewDestination::recipe(recipe),
                                    RecipeRow{recipe, dataObserver}.body())
                         .id(std::move(identity)));
  }
  return result;
}

std::vector<Recipe> RecipeListView::customRecipesAsRecipes() const {
  std::vector<Recipe> converted;
  const auto& custom = customRecipesObserver.customRecipes.get();
  converted.reserve(custom.size());
  for (const auto& recipe : custom) converted.push_back(recipe.asRecipe());
  return converted;
}

}  // namespace ombri
