// The user's choices that narrow the recipe list: search text, camera, effect, colour or black
// and white, and grouping by collection. A plain value; the catalogue store keeps the current
// one and stores it as JSON under "RecipeFilter".
//
//   RecipeFilter filter = defaultFilter;
//   filter.cameras = {{"GR III"}};
//   filterSummary(filter);                     // "GR III"
//
// Its stored JSON form is in RecipeFilterCoding.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombri {

struct RecipeFilter {
  // The list is shown in one section per collection.
  bool groupByCollection = false;
  // Camera names; only the first entry filters.
  std::optional<std::vector<std::string>> cameras{};
  // Effect names; only the first entry filters.
  std::optional<std::vector<std::string>> effects{};
  // The required "Color or B&W" value.
  std::optional<std::string> colorOrBW{};
  // Text typed in the list's search field.
  std::string searchQuery{};

  bool operator==(const RecipeFilter& other) const = default;
};

// Nothing chosen, no grouping, no search: every recipe passes.
inline const RecipeFilter defaultFilter{};

// The first camera, the first effect and the colour choice, those present, joined with ", ";
// "All" when none is. The search text and the grouping do not show.
std::string filterSummary(const RecipeFilter& filter);

// One line for the process log showing every field; texts quoted and escaped.
std::string description(const RecipeFilter& filter);

}  // namespace ombri
