// One timeline entry in one of the protocol's three shapes: the date alone, a date with a record
// that is always there, or a date with an optional record and the widget's display size.
//
//   TimelineEntry::dateOnly(now);
//   TimelineEntry::single(midnight, record);
//   TimelineEntry::selectable(now, std::nullopt, DisplaySize{});
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "platform/widgetkit/DisplaySize.h"
#include "platform/widgetkit/EntryRecipe.h"

namespace platform::widgetkit {

struct TimelineEntry {
  enum class Shape { dateOnly, singleRecipe, selectableRecipe };
  using Date = std::chrono::system_clock::time_point;

  Shape shape = Shape::dateOnly;
  Date date{};
  std::optional<EntryRecipe> recipe;  // always present for singleRecipe, never for dateOnly
  DisplaySize displaySize;            // read only for selectableRecipe

  static TimelineEntry dateOnly(Date date) {
    TimelineEntry entry;
    entry.date = date;
    return entry;
  }
  static TimelineEntry single(Date date, EntryRecipe recipe) {
    TimelineEntry entry;
    entry.shape = Shape::singleRecipe;
    entry.date = date;
    entry.recipe = std::move(recipe);
    return entry;
  }
  static TimelineEntry selectable(Date date, std::optional<EntryRecipe> recipe,
                                  DisplaySize displaySize) {
    TimelineEntry entry;
    entry.shape = Shape::selectableRecipe;
    entry.date = date;
    entry.recipe = std::move(recipe);
    entry.displaySize = displaySize;
    return entry;
  }
  bool operator==(const TimelineEntry&) const = default;
};

}  // namespace platform::widgetkit
