/*
 * Implements the widget plug-in handler by dispatching each request on its kind string to one of
 * three providers or views. entry and timeline build a provider over the stored environment and
 * wait for its completion with await. They then convert the provider's entry type into the
 * platform's TimelineEntry through the encode overloads. render goes the other way: it turns a
 * TimelineEntry back into the widget's entry and draws its view as HTML, with an optional tap
 * link. Any kind other than the three gives an error string instead of an answer.
 */
#include "widgets/OmbriRecipesWidgets.h"

#include <future>

#include "core/SharedContainer.h"
#include "intents/SelectRecipeIntent.h"
#include "platform/widgetkit/WidgetViewRenderer.h"
#include "widgets/BigOProvider.h"
#include "widgets/BigOView.h"
#include "widgets/RecipeLink.h"
#include "widgets/RecipeOfTheDayProvider.h"
#include "widgets/SelectableSingleRecipeCoverView.h"
#include "widgets/SelectedRecipeProvider.h"
#include "widgets/SingleRecipeCoverView.h"
#include "widgets/WidgetEntryCoding.h"

namespace ombri {
namespace {

namespace widgetkit = platform::widgetkit;
using platform::Expected;
using platform::Unexpected;
using widgetkit::EntryRequestType;
using widgetkit::TimelineEntry;

template <class T>
using Answer = Expected<T, std::string>;

// Waits for a provider's completion: the plug-in answers one request and then ends.
template <class T, class Start>
T await(Start start) {
  std::promise<T> promise;
  auto result = promise.get_future();
  // The completion may run on a background queue; get() below blocks this thread until it has
  // delivered a value.
  start([&promise](T value) { promise.set_value(std::move(value)); });
  return result.get();
}

// Each overload maps one provider entry type onto the platform's entry, and the overload is picked
// by static type, which the timeline template below relies on.
TimelineEntry encode(const DateOnlyEntry& entry) { return TimelineEntry::dateOnly(entry.date); }
TimelineEntry encode(const SingleRecipeEntry& entry) {
  return TimelineEntry::single(entry.date, toEntryRecipe(entry.recipe));
}
TimelineEntry encode(const SelectableSingleRecipeEntry& entry) {
  std::optional<widgetkit::EntryRecipe> recipe;
  // An absent recipe stays absent, so the unselected state survives the round trip through render.
  if (entry.recipe) recipe = toEntryRecipe(*entry.recipe);
  return TimelineEntry::selectable(entry.date, std::move(recipe), entry.displaySize);
}

template <class Entry>
widgetkit::Timeline encode(const WidgetTimeline<Entry>& timeline) {
  widgetkit::Timeline encoded;
  // The reload policy passes through unchanged; only the entries are converted, in their order.
  encoded.policy = timeline.policy;
  for (const Entry& entry : timeline.entries) encoded.entries.push_back(encode(entry));
  return encoded;
}

SelectRecipeIntent intentOf(const widgetkit::WidgetConfiguration& configuration) {
  SelectRecipeIntent intent;
  // Reads the recipe parameter the user configured; without one, the intent holds no recipe and
  // the provider reports nothing chosen.
  const widgetkit::ConfiguredObject* chosen =
      configuration.parameter(std::string(SelectRecipeIntent::kRecipeExtParameter));
  if (chosen) intent.setRecipeExt(RecipeExt(chosen->identifier, chosen->displayString));
  return intent;
}

std::string unknownKind(const std::string& kind) { return "Unknown widget kind \"" + kind + "\""; }

Answer<widgetkit::RenderedWidget> rendered(const platform::ui::View& view,
                                           const widgetkit::RenderEnvironment& environment,
                                           std::optional<std::string> link) {
  return widgetkit::RenderedWidget{
      .html = widgetkit::renderWidgetView(view, environment.displaySize), .link = std::move(link)};
}

}  // namespace

std::vector<widgetkit::WidgetDescription> OmbriRecipesWidgets::widgets() const {
  auto widget = [](std::string_view kind, std::string name, std::string description,
                   bool configurable) {
    return widgetkit::WidgetDescription{.kind = std::string(kind),
                                        .displayName = std::move(name),
                                        .description = std::move(description),
                                        .families = {widgetkit::kSystemSmallFamily},
                                        .configurable = configurable,
                                        .contentMarginsDisabled = true};
  };
  // The descriptions are returned in this order; all three are small with content margins off, and
  // only the selected recipe is configurable.
  return {widget(recipeOfTheDayWidgetKind, "Recipe of the Day", "Show a random recipe every day.",
                 false),
          widget(selectedRecipeWidgetKind, "Selected Recipe", "Show a selected recipe.", true),
          widget(bigOWidgetKind, "Big O", "Show the Ombri Recipes icon, only bigger.", false)};
}

Answer<TimelineEntry> OmbriRecipesWidgets::entry(const widgetkit::EntryRequest& request) const {
  const widgetkit::TimelineContext& context = request.context;
  // A request that is not a snapshot gets the provider's placeholder without loading the pool;
  // only snapshots do the real work.
  bool isSnapshot = request.type == EntryRequestType::snapshot;
  if (request.kind == recipeOfTheDayWidgetKind) {
    RecipeOfTheDayProvider provider(environment_);
    if (!isSnapshot) return encode(provider.placeholder(context));
    return encode(await<SingleRecipeEntry>(
        [&](auto done) { provider.getSnapshot(context, std::move(done)); }));
  }
  if (request.kind == selectedRecipeWidgetKind) {
    SelectedRecipeProvider provider(environment_);
    if (!isSnapshot) return encode(provider.placeholder(context));
    SelectRecipeIntent intent = intentOf(request.configuration);
    return encode(await<SelectableSingleRecipeEntry>(
        [&](auto done) { provider.getSnapshot(intent, context, std::move(done)); }));
  }
  // The logo needs no data, so its snapshot and placeholder are the same entry.
  if (request.kind == bigOWidgetKind)
    return encode(BigOProvider(environment_).placeholder(context));
  return Unexpected(unknownKind(request.kind));
}

Answer<widgetkit::Timeline> OmbriRecipesWidgets::timeline(
    const widgetkit::EntryRequest& request) const {
  const widgetkit::TimelineContext& context = request.context;
  if (request.kind == recipeOfTheDayWidgetKind) {
    RecipeOfTheDayProvider provider(environment_);
    // Blocks until the provider's background task calls back with the finished timeline.
    return encode(await<WidgetTimeline<SingleRecipeEntry>>(
        [&](auto done) { provider.getTimeline(context, std::move(done)); }));
  }
  if (request.kind == selectedRecipeWidgetKind) {
    SelectedRecipeProvider provider(environment_);
    SelectRecipeIntent intent = intentOf(request.configuration);
    return encode(await<WidgetTimeline<SelectableSingleRecipeEntry>>(
        [&](auto done) { provider.getTimeline(intent, context, std::move(done)); }));
  }
  if (request.kind == bigOWidgetKind) {
    BigOProvider provider(environment_);
    return encode(await<WidgetTimeline<DateOnlyEntry>>(
        [&](auto done) { provider.getTimeline(context, std::move(done)); }));
  }
  return Unexpected(unknownKind(request.kind));
}

Answer<widgetkit::RenderedWidget> OmbriRecipesWidgets::render(
    const widgetkit::RenderRequest& request) const {
  const widgetkit::RenderEnvironment& environment = request.environment;
  const TimelineEntry& entry = request.entry;
  // The logo is drawn from the rendering mode and colour scheme alone and gets no link, whatever
  // the entry holds.
  if (request.kind == bigOWidgetKind)
    return rendered(BigOView{environment.renderingMode, environment.colorScheme}.body(),
                    environment, std::nullopt);
  if (request.kind == recipeOfTheDayWidgetKind) {
    // Unlike the selected-recipe view, this one has no empty state, so an entry without a recipe
    // is refused as an error.
    if (!entry.recipe) return Unexpected(std::string("A recipe-of-the-day entry needs a recipe"));
    SingleRecipeEntry single{entry.date, fromEntryRecipe(*entry.recipe)};
    return rendered(SingleRecipeCoverView{single, environment.renderingMode}.body(), environment,
                    recipeLink(single.recipe));
  }
  if (request.kind == selectedRecipeWidgetKind) {
    // The display size comes from the entry rather than the render environment, as the provider
    // recorded it when it made the entry.
    SelectableSingleRecipeEntry selectable{entry.date, std::nullopt, entry.displaySize};
    if (entry.recipe) selectable.recipe = fromEntryRecipe(*entry.recipe);
    std::optional<std::string> link;
    // Without a recipe, or with an empty id, the link stays empty.
    if (selectable.recipe) link = recipeLink(*selectable.recipe);
    return rendered(SelectableSingleRecipeCoverView{selectable, environment.renderingMode}.body(),
                    environment, std::move(link));
  }
  return Unexpected(unknownKind(request.kind));
}

}  // namespace ombri
