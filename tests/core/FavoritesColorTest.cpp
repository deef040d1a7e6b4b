/*
 * Tests the favourites colour enum and the JSON coding of recipe-to-colour pairs.
 * decodeFavoritesColor lower-cases its input before matching one of the five raw values. On
 * failure it reports "Invalid color: " followed by the lower-cased text. The pair-list coding
 * builds on it: it writes each object's keys with color before recipeId and rejects the whole list
 * when any single element fails.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FavoritesColor.h"
#include "core/FavoritesColorPair.h"
#include "core/FavoritesColorPairCoding.h"

namespace ombri {
namespace {

// One decoding case: either the expected colour, or no colour together with the expected error
// text.
struct ColorCase {
  std::string_view text;
  std::optional<FavoritesColor> color;
  std::string_view error;
};

TEST(FavoritesColor, DecodingLowerCasesFirstAndNamesTheLowerCasedTextOnFailure) {
  // Mixed case decodes. A leading space is not trimmed and so fails. The non-ASCII capital is
  // lower-cased in the message too, so lowering is not limited to ASCII.
  const ColorCase cases[] = {
      {"yellow", FavoritesColor::yellow, ""},
      {"Red", FavoritesColor::red, ""},
      {"GREEN", FavoritesColor::green, ""},
      {"bLuE", FavoritesColor::blue, ""},
      {"purple", FavoritesColor::purple, ""},
      {"pink", std::nullopt, "Invalid color: pink"},
      {"PINK", std::nullopt, "Invalid color: pink"},
      {"", std::nullopt, "Invalid color: "},
      {" red", std::nullopt, "Invalid color:  red"},
      {"ÄRGER", std::nullopt, "Invalid color: ärger"},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto decoded = decodeFavoritesColor(c.text);
    if (c.color) {
      ASSERT_TRUE(decoded);
      EXPECT_EQ(*decoded, *c.color);
    } else {
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error().description, c.error);
    }
  }
}

// allFavoritesColors yields the five colours in a fixed order, and each raw value decodes back to
// the same colour.
TEST(FavoritesColor, EveryColourRoundTripsThroughItsRawValueInListOrder) {
  const std::vector<std::string_view> expected = {"yellow", "red", "green", "blue", "purple"};
  std::vector<std::string_view> raw;
  for (FavoritesColor color : allFavoritesColors()) {
    raw.push_back(rawValue(color));
    EXPECT_EQ(*decodeFavoritesColor(rawValue(color)), color);
  }
  EXPECT_EQ(raw, expected);
}

// An empty id and non-ASCII text both survive the round trip, and an empty list encodes as [].
TEST(FavoritesColorPair, ListEncodesWithItsKeysAndDecodesBack) {
  const std::vector<FavoritesColorPair> pairs = {
      {"12", FavoritesColor::blue}, {"", FavoritesColor::yellow}, {"ä 7", FavoritesColor::purple}};
  const auto encoded = encodeFavoritesColorPairs(pairs);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(*encoded, R"([{"color":"blue","recipeId":"12"},{"color":"yellow","recipeId":""},)"
                      R"({"color":"purple","recipeId":"ä 7"}])");
  const auto decoded = decodeFavoritesColorPairs(*encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, pairs);
  EXPECT_EQ(*encodeFavoritesColorPairs({}), "[]");
}

TEST(FavoritesColorPair, StoredColourInCapitalsReadsAsTheSameColour) {
  // Unknown keys such as extra are ignored, and the order of keys in the input does not matter.
  const auto decoded = decodeFavoritesColorPairs(R"([{"recipeId":"12","color":"Blue","extra":1}])");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, (std::vector<FavoritesColorPair>{{"12", FavoritesColor::blue}}));
}

TEST(FavoritesColorPair, OneMalformedElementMakesTheWholeListUnreadable) {
  // The cases are an unknown colour in a later element, a missing key on either side, a numeric
  // id, a null colour, a bare string element, an object instead of an array, truncated JSON, and
  // empty input.
  const std::string_view cases[] = {
      R"([{"recipeId":"1","color":"red"},{"recipeId":"2","color":"pink"}])",
      R"([{"recipeId":"1"}])",
      R"([{"color":"red"}])",
      R"([{"recipeId":1,"color":"red"}])",
      R"([{"recipeId":"1","color":null}])",
      R"(["red"])",
      R"({"recipeId":"1","color":"red"})",
      R"([{"recipeId":"1","color":"red"})",
      "",
  };
  for (std::string_view bytes : cases) {
    SCOPED_TRACE(bytes);
    const auto decoded = decodeFavoritesColorPairs(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_FALSE(decoded.error().description.empty());
  }
  // When the failure is the colour, the list's error is the colour decoder's own message.
  EXPECT_EQ(decodeFavoritesColorPairs(R"([{"recipeId":"2","color":"pink"}])").error().description,
            "Invalid color: pink");
}

}  // namespace
}  // namespace ombri
