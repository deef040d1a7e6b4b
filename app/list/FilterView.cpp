/*
 * Draws the filter sheet from the store's current filter on each render. Every tap copies that
 * filter, changes one part and hands the whole filter back through setFilter, which sends it back
 * into the sheet through the observed filter. Choices are single-valued and exclude one another:
 * choosing a camera clears the effect, and choosing an effect or a colour clears the other. The
 * effect rows list only the chosen camera's effects when a camera is set.
 */
#include "app/list/FilterView.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/list/SelectionIcon.h"

namespace ombri {

using namespace platform::ui;

namespace {

constexpr const char* kColor = "Color";
constexpr const char* kBlackAndWhite = "B&W";

// True only when a list is present and holds the value; an absent list means no narrowing, so no
// value row is ticked while "All" is.
bool contains(const std::optional<std::vector<std::string>>& list, const std::string& value) {
  return list && std::find(list->begin(), list->end(), value) != list->end();
}

}  // namespace

FilterView::FilterView(DataObserver& dataObserver) : dataObserver_(dataObserver) {
  // The offered cameras and effects come from the catalogue, which may arrive while open.
  observe(dataObserver_.filter);
  observe(dataObserver_.recipes);
}

View FilterView::body() {
  return NavigationStack(Form({displaySection(), cameraSection(), effectSection(), colorSection()})
                             .navigationTitle("Filters", TitleDisplayMode::inlineTitle)
                             .toolbar(toolbarItems()));
}

View FilterView::displaySection() {
  // Reads the flag live and writes back a copy of the whole filter, so the camera, effect and
  // colour choices keep their values.
  Binding<bool> grouping{[this] { return dataObserver_.filter->groupByCollection; },
                         [this](bool isOn) {
                           RecipeFilter filter = dataObserver_.filter.get();
                           filter.groupByCollection = isOn;
                           dataObserver_.setFilter(std::move(filter));
                         }};
  return Section("Display", {Toggle("Sort by Collection", grouping)}).id("display");
}

View FilterView::cameraSection() {
  const RecipeFilter& filter = dataObserver_.filter.get();
  // "All" is ticked exactly when no camera list is set; choosing it drops the cameras but leaves
  // effect and colour as they were.
  std::vector<View> rows{choiceRow(
      "All", !filter.cameras, [](RecipeFilter& f) { f.cameras.reset(); }, RowKind::all)};
  for (const auto& camera : dataObserver_.availableCameras()) {
    rows.push_back(choiceRow(camera, contains(filter.cameras, camera), [camera](RecipeFilter& f) {
      // Replaces any earlier list with this one camera, and drops the effect because the effect
      // rows will then offer only this camera's effects.
      f.cameras = std::vector<std::string>{camera};
      f.effects.reset();
    }));
  }
  return Section("By Camera", std::move(rows)).id("cameras");
}

View FilterView::effectSection() {
  const RecipeFilter& filter = dataObserver_.filter.get();
  // Only the first listed camera limits the effects; an empty camera list counts as no camera and
  // offers every effect.
  auto effects = filter.cameras && !filter.cameras->empty()
                     ? dataObserver_.effectsForCamera(filter.cameras->front())
                     : dataObserver_.availableEffects();
  std::vector<View> rows{choiceRow(
      "All", !filter.effects,
      [](RecipeFilter& f) {
        f.effects.reset();
        // The effect's "All" also clears the colour choice, so it returns both to unnarrowed.
        f.colorOrBW.reset();
      },
      RowKind::all)};
  for (const auto& effect : effects) {
    rows.push_back(choiceRow(effect, contains(filter.effects, effect), [effect](RecipeFilter& f) {
      f.effects = std::vector<std::string>{effect};
      f.colorOrBW.reset();
    }));
  }
  return Section("By Effect", std::move(rows)).id("effects");
}

View FilterView::colorSection() {
  const auto& choice = dataObserver_.filter->colorOrBW;
  // Rows compare optionals, so "All" (nullopt) is ticked only when no colour is set; with
  // colorOrBW "B&W" only the B&W row is ticked.
  auto colorRow = [&](const std::string& title, std::optional<std::string> value) {
    return choiceRow(
        title, choice == value,
        [value](RecipeFilter& f) {
          f.colorOrBW = value;
          // A colour choice clears the effect, just as an effect choice clears the colour.
          f.effects.reset();
        },
        value ? RowKind::value : RowKind::all);
  };
  return Section("By Color or B&W", {colorRow("All", std::nullopt), colorRow(kColor, kColor),
                                     colorRow(kBlackAndWhite, kBlackAndWhite)})
      .id("colors");
}

View FilterView::choiceRow(const std::string& title, bool isSelected,
                           std::function<void(RecipeFilter&)> change, RowKind kind) {
  // Values keep places apart from the "All" row, even a value called "All".
  std::string identity = kind == RowKind::all ? "all" : "value:" + title;
  View label = HStack({SelectionIcon{isSelected}.body().imageScale(ImageScale::large),
                       Text(title).foregroundColor(Color::primary)});
  return Button(label,
                [this, change = std::move(change)] {
                  // The change edits a copy, and setFilter receives the whole result at once.
                  RecipeFilter filter = dataObserver_.filter.get();
                  change(filter);
                  dataObserver_.setFilter(std::move(filter));
                })
      .id(std::move(identity));
}

std::vector<ToolbarItem> FilterView::toolbarItems() {
  std::vector<ToolbarItem> items;
  // Reset is offered only when some part of the filter is set, and it writes defaultFilter back.
  if (hasChoices()) {
    items.push_back({ToolbarPlacement::leading,
                     Button("Reset", [this] { dataObserver_.setFilter(defaultFilter); })});
  }
  items.push_back({ToolbarPlacement::trailing, Button("Done", [this] { dismiss(); })});
  return items;
}

bool FilterView::hasChoices() const {
  const RecipeFilter& filter = dataObserver_.filter.get();
  // Optional lists count once present, so an empty camera or effect list still counts as a choice.
  return filter.groupByCollection || filter.cameras || filter.effects || filter.colorOrBW;
}

}  // namespace ombri
