/*
 * Checks the three outward forms of RecipeFilter: the short summary label, the JSON encoding and
 * decoding, and the one-line description. fullFilter sets every field, so the round trips and the
 * description cover each optional member. The JSON test expects exact strings for the encoding,
 * then expects encoding followed by decoding to give back an equal filter. The decoding test lists
 * inputs that must be accepted and inputs that must be refused, and each refusal must carry a
 * message.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/RecipeFilter.h"
#include "core/RecipeFilterCoding.h"

namespace ombri {
namespace {

// The search query holds a pair of quotes and a newline, so both the JSON encoding and the
// description have to escape them.
RecipeFilter fullFilter() {
  RecipeFilter filter;
  filter.groupByCollection = true;
  filter.cameras = std::vector<std::string>{"GR III", "GR IIIx"};
  filter.effects = std::vector<std::string>{"Vivid"};
  filter.colorOrBW = "B&W";
  filter.searchQuery = "portra \"night\"\n";
  return filter;
}

TEST(RecipeFilter, SummaryShowsTheFirstCameraAndEffectAndTheColourChoice) {
  // Two cameras but only "GR III" is expected in the summary, so only the first entry of the list
  // is shown.
  RecipeFilter cameraAndColour = defaultFilter;
  cameraAndColour.cameras = std::vector<std::string>{"GR III", "GR"};
  cameraAndColour.colorOrBW = "Color";
  // Present but empty lists, a search query and grouping still summarise as "All", so the summary
  // reads neither the query nor the grouping flag.
  RecipeFilter emptyLists = defaultFilter;
  emptyLists.cameras.emplace();
  emptyLists.effects.emplace();
  emptyLists.searchQuery = "portra";
  emptyLists.groupByCollection = true;
  // A colour that is present but empty is expected to give an empty summary rather than "All".
  RecipeFilter emptyColour = defaultFilter;
  emptyColour.colorOrBW = "";

  // For fullFilter the first camera, the only effect and the colour are joined with ", ", which
  // gives "GR III, Vivid, B&W".
  const std::pair<RecipeFilter, std::string_view> cases[] = {
      {defaultFilter, "All"}, {cameraAndColour, "GR III, Color"},
      {emptyLists, "All"},    {fullFilter(), "GR III, Vivid, B&W"},
      {emptyColour, ""},
  };
  // Structured bindings let each pair name its filter and the summary expected for it.
  for (const auto& [filter, summary] : cases) EXPECT_EQ(filterSummary(filter), summary);
}

TEST(RecipeFilter, JsonOmitsAbsentOptionalsAndRoundTrips) {
  // The exact comparison also fixes the key order, which is alphabetical here. Absent optionals
  // leave no key, but the two required keys are written even at their default values.
  EXPECT_EQ(*encodeRecipeFilter(defaultFilter), R"({"groupByCollection":false,"searchQuery":""})");
  RecipeFilter emptyLists = defaultFilter;
  // An engaged empty vector is not the same as an absent one: it is expected to encode as
  // "cameras":[].
  emptyLists.cameras.emplace();
  EXPECT_EQ(*encodeRecipeFilter(emptyLists),
            R"({"cameras":[],"groupByCollection":false,"searchQuery":""})");
  // Equality tells absent lists from empty ones, so the round trip must keep that difference.
  for (const RecipeFilter& filter : {defaultFilter, emptyLists, fullFilter()}) {
    const auto decoded = decodeRecipeFilter(*encodeRecipeFilter(filter));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, filter);
  }
}

TEST(RecipeFilter, DecodingNeedsTheTwoRequiredKeysAndWellTypedOptionals) {
  // The first input shows that null reads as absent for an optional. The second shows that keys
  // may come in any order and that unknown keys are skipped.
  const std::string_view accepted[] = {
      R"({"groupByCollection":true,"searchQuery":"x","cameras":null,"colorOrBW":null})",
      R"({"searchQuery":"x","groupByCollection":true,"unknown":[1]})",
  };
  for (std::string_view bytes : accepted) {
    SCOPED_TRACE(bytes);
    const auto decoded = decodeRecipeFilter(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->groupByCollection);
    EXPECT_EQ(decoded->searchQuery, "x");
    // None of the three optional members may be engaged after decoding either input.
    EXPECT_FALSE(decoded->cameras || decoded->effects || decoded->colorOrBW);
  }
  // Refused in turn: a missing required key, a wrong type or null for a required key, an optional
  // of the wrong shape, a top-level array, truncated JSON, and empty input.
  const std::string_view refused[] = {
      R"({"searchQuery":""})",
      R"({"groupByCollection":false})",
      R"({"groupByCollection":1,"searchQuery":""})",
      R"({"groupByCollection":false,"searchQuery":null})",
      R"({"groupByCollection":false,"searchQuery":"","cameras":"GR"})",
      R"({"groupByCollection":false,"searchQuery":"","effects":["Vivid",2]})",
      R"({"groupByCollection":false,"searchQuery":"","colorOrBW":["B&W"]})",
      R"([{"groupByCollection":false,"searchQuery":""}])",
      R"({"groupByCollection":false,"searchQuery":"")",
      "",
  };
  for (std::string_view bytes : refused) {
    SCOPED_TRACE(bytes);
    const auto decoded = decodeRecipeFilter(bytes);
    ASSERT_FALSE(decoded);
    // Each failure has to explain itself with a non-empty description.
    EXPECT_FALSE(decoded.error().description.empty());
  }
}

TEST(RecipeFilter, DescriptionIsOneLineShowingEveryField) {
  // Absent optionals print as nil, and strings print quoted with their escapes written out again.
  EXPECT_EQ(description(fullFilter()),
            R"(RecipeFilter(groupByCollection: true, cameras: ["GR III", "GR IIIx"], )"
            R"(effects: ["Vivid"], colorOrBW: "B&W", searchQuery: "portra \"night\"\n"))");
  EXPECT_EQ(description(defaultFilter),
            R"(RecipeFilter(groupByCollection: false, cameras: nil, effects: nil, )"
            R"(colorOrBW: nil, searchQuery: ""))");
}

}  // namespace
}  // namespace ombri
