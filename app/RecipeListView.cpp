#include "app/RecipeListView.h"

#include <algorithm>
#include <unordered_map>

#include "app/RecipeRow.h"
#include "app/RecipeSort.h"
#include "app/RecipesViewDestination.h"
#include "core/RecipeListing.h"

namespace ombri {

using namespace platform::ui;

// What a frame's rows are made from: the store's catalogue (read in place, never copied: the
// list is drawn in the frame that built it, before the store can change) and the custom
// recipes as recipes. A position below the catalogue's size is a catalogue recipe, the rest
// are custom ones.
struct RecipeListView::Listing {
  const std::vector<Recipe>& catalogue;
  std::vector<Recipe> custom;

  const Recipe& at(std::size_t position) const {
    return position < catalogue.size() ? catalogue[position] : custom[position - catalogue.size()];
  }
};

namespace {

// Row identities, worked out as far as the list asks: catalogues may repeat an id (or leave it
// blank), so a repeat gets "#<n>" and every row still has a place of its own.
class RowIdentities {
 public:
  std::string at(std::size_t index, const std::function<const Recipe&(std::size_t)>& recipeAt) {
    while (identities_.size() <= index) {
      const Recipe& recipe = recipeAt(identities_.size());
      std::string identity =
          (recipe.isSourcedFromCustomRecipe ? "custom:" : "recipe:") + recipe.id();
      if (int repeats = seen_[identity]++; repeats > 0) identity += "#" + std::to_string(repeats);
      identities_.push_back(std::move(identity));
    }
    return identities_[index];
  }

 private:
  std::vector<std::string> identities_;
  std::unordered_map<std::string, int> seen_;
};

NameOrder nameOrder(const std::string& recipeSort) {
  return isReversedRecipeSort(recipeSort) ? NameOrder::descending : NameOrder::ascending;
}

}  // namespace

View RecipeListView::body() const {
  std::vector<View> content{filterSummaryRow()};
  if (dataObserver.filter->groupByCollection) {
    for (auto& section : collectionSections()) content.push_back(std::move(section));
  } else {
    content.push_back(flatRows());
  }
  return List(std::move(content), ListStyle::insetGrouped);
}

View RecipeListView::filterSummaryRow() const {
  const FrameSize fullWidth{.maxWidth = kInfinity};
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

// Catalogue and custom recipes in one order: each part is filtered and ordered on its own and
// the (few) custom recipes are then placed among the catalogue ones, after those they tie
// with, as ordering the two together would.
View RecipeListView::flatRows() const {
  const RecipeListing listing(dataObserver.recipes.get(), dataObserver.favorites.get(),
                              dataObserver.favoritesColors.get(), dataObserver.filter.get());
  const NameOrder order = nameOrder(recipeSort);
  auto source = std::make_shared<Listing>(Listing{dataObserver.recipes.get(), {}});
  for (const auto& recipe : customRecipesObserver.customRecipes.get()) {
    source->custom.push_back(recipe.asRecipe());
  }
  std::vector<std::size_t> positions = listing.filteredIndices(source->catalogue, order);
  const std::size_t catalogueSize = source->catalogue.size();
  for (std::size_t custom : listing.filteredIndices(source->custom, order)) {
    const Recipe& recipe = source->custom[custom];
    auto place = std::upper_bound(positions.begin(), positions.end(), recipe,
                                  [&](const Recipe& value, std::size_t position) {
                                    return listing.recipeOrder(value, source->at(position), order);
                                  });
    positions.insert(place, catalogueSize + custom);
  }
  return Rows(rows(std::move(source), std::move(positions)));
}

std::vector<View> RecipeListView::collectionSections() const {
  const RecipeListing listing(dataObserver.recipes.get(), dataObserver.favorites.get(),
                              dataObserver.favoritesColors.get(), dataObserver.filter.get());
  const NameOrder order = nameOrder(recipeSort);
  auto source = std::make_shared<Listing>(Listing{dataObserver.recipes.get(), {}});
  for (const auto& recipe : customRecipesObserver.customRecipes.get()) {
    source->custom.push_back(recipe.asRecipe());
  }
  std::vector<View> sections;
  std::vector<std::size_t> mine = listing.filteredIndices(source->custom, order);
  for (auto& position : mine) position += source->catalogue.size();
  if (!mine.empty()) {
    sections.push_back(Section("My Recipes", rows(source, std::move(mine))).id("My Recipes"));
  }
  // One ordering of the whole catalogue, split by collection: a stable order of a part is the
  // part of the stable order of the whole.
  const std::vector<std::size_t> ordered = listing.filteredIndices(source->catalogue, order);
  for (const auto& collection : dataObserver.availableCollections()) {
    std::vector<std::size_t> members;
    for (std::size_t position : ordered) {
      if (source->catalogue[position].dict.value(ExcelHeader::Collection) == collection) {
        members.push_back(position);
      }
    }
    if (members.empty()) continue;
    // Prefixed so that a collection named "My Recipes" keeps a place of its own.
    sections.push_back(
        Section(collection, rows(source, std::move(members))).id("collection:" + collection));
  }
  return sections;
}

LazyRows RecipeListView::rows(std::shared_ptr<const Listing> listing,
                              std::vector<std::size_t> positions) const {
  auto shown = std::make_shared<const std::vector<std::size_t>>(std::move(positions));
  auto identities = std::make_shared<RowIdentities>();
  const DataObserver* store = &dataObserver;
  auto recipeAt = [listing, shown](std::size_t index) -> const Recipe& {
    return listing->at(shown->at(index));
  };
  return LazyRows{
      shown->size(),
      [identities, recipeAt](std::size_t index) { return identities->at(index, recipeAt); },
      [recipeAt, store](std::size_t index) {
        const Recipe& recipe = recipeAt(index);
        return NavigationLink(RecipesViewDestination::recipe(recipe),
                              RecipeRow{recipe, *store}.body());
      }};
}

}  // namespace ombri
