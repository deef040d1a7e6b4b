#include "app/list/RecipeListView.h"

#include "app/list/RecipeRow.h"
#include "app/list/RecipeSort.h"
#include "app/root/RecipesViewDestination.h"

namespace ombri {

using namespace platform::ui;

namespace {

NameOrder nameOrder(const std::string& recipeSort) {
  return isReversedRecipeSort(recipeSort) ? NameOrder::descending : NameOrder::ascending;
}

}  // namespace

View RecipeListView::body() const {
  const std::shared_ptr<const Content> content =
      listCache.content(dataObserver, customRecipesObserver, nameOrder(recipeSort));
  std::vector<View> items{filterSummaryRow()};
  if (content->isGrouped) {
    for (auto& section : collectionSections(content)) items.push_back(std::move(section));
  } else {
    items.push_back(Rows(rows(content, content->flat)));
  }
  return List(std::move(items), ListStyle::insetGrouped);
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

std::vector<View> RecipeListView::collectionSections(
    const std::shared_ptr<const Content>& content) const {
  std::vector<View> sections;
  if (!content->mine.empty()) {
    sections.push_back(Section("My Recipes", rows(content, content->mine)).id("My Recipes"));
  }
  for (const auto& collection : content->collections) {
    // Prefixed so that a collection named "My Recipes" keeps a place of its own.
    sections.push_back(Section(collection.collection, rows(content, collection.positions))
                           .id("collection:" + collection.collection));
  }
  return sections;
}

// A row is known by its destination's identity: the recipe's kind and id, and which of the
// recipes sharing that id it is, so rows sharing an id stay apart when selected too.
LazyRows RecipeListView::rows(std::shared_ptr<const Content> content,
                              const std::vector<std::size_t>& positions) const {
  // Shares the content's own vector: the positions are not copied per frame.
  std::shared_ptr<const std::vector<std::size_t>> shown(content, &positions);
  const DataObserver* store = &dataObserver;
  return LazyRows{shown->size(),
                  [content, shown](std::size_t index) {
                    const std::size_t position = shown->at(index);
                    return RecipesViewDestination::recipeIdentity(content->at(position),
                                                                  content->occurrenceAt(position));
                  },
                  [content, shown, store](std::size_t index) {
                    const std::size_t position = shown->at(index);
                    const Recipe& recipe = content->at(position);
                    return NavigationLink(
                        RecipesViewDestination::recipe(recipe, content->occurrenceAt(position)),
                        RecipeRow{recipe, *store, content.get()}.body());
                  }};
}

}  // namespace ombri
