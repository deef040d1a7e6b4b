/*
 * Tests how CustomRecipe is encoded to JSON and decoded back, its equality and hashing, the make
 * factory, and asRecipe's conversion into a Recipe. The encoding tests build one sample recipe and
 * check three things: the keys stored in each object of the JSON array, a round trip under both
 * date epochs, and the refusal of broken objects. The conversion tests run against a
 * StoreTestDevice. Its pictures directory forms the file addresses, and its log records refused
 * picture names. Refused names stay logged for the whole process, so tests that count log lines
 * pick names no other test converts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/CustomRecipe.h"
#include "tests/core/StoreTestDevice.h"

namespace ombri {
namespace {

using namespace std::chrono_literals;

// 2001-01-01 00:00:00 UTC plus 700,000,000.25 seconds.
const auto kSampleDate =
    std::chrono::system_clock::time_point(std::chrono::seconds(978307200)) + 700000000s + 250ms;

// Sets every field to a value that differs from its default, so comparisons against this recipe
// exercise all six fields. The quarter second in the date checks that fractional seconds survive
// encoding.
CustomRecipe sampleRecipe() {
  CustomRecipe recipe;
  recipe.id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
  recipe.date = kSampleDate;
  recipe.name = "Harbour Fog";
  recipe.recipeDict = {{"Saturation", "+2"}, {"Effect", "Positive Film"}};
  recipe.orderType = OrderType::GRIV;
  recipe.imageFilenames = {"A.jpg", "B.jpg"};
  return recipe;
}

// Without an epoch argument the date is written as seconds since 2001, so the sample's offset
// appears as exactly 700000000.25. The generation is written as its raw value, GRIV.
TEST(CustomRecipeJson, StoresTheSixKeysWithTheDateSince2001AndTheGenerationRawValue) {
  auto text = encodeCustomRecipes({sampleRecipe()});
  ASSERT_TRUE(text);
  auto document = nlohmann::json::parse(*text);
  ASSERT_TRUE(document.is_array());
  ASSERT_EQ(document.size(), 1u);
  // Comparing parsed JSON values rather than text makes the check independent of key order and of
  // whitespace.
  EXPECT_EQ(document[0], nlohmann::json::parse(R"({
    "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
    "date": 700000000.25,
    "name": "Harbour Fog",
    "recipeDict": {"Saturation": "+2", "Effect": "Positive Film"},
    "orderType": "GRIV",
    "imageFilenames": ["A.jpg", "B.jpg"]})"));
}

// Encoding and decoding use the same epoch in each pass, so both recipes must come back equal to
// what went in. The non-ASCII name checks that UTF-8 text survives both directions.
TEST(CustomRecipeJson, RoundTripsEveryFieldInBothEpochs) {
  CustomRecipe second = CustomRecipe::make();
  second.name = "Ünïcode — name";
  for (auto epoch :
       {platform::json::DateEpoch::referenceDate2001, platform::json::DateEpoch::unix1970}) {
    // The epoch only moves the zero point of the stored number, so a mismatched decode would shift
    // every date. Each pass therefore pairs matching epochs.
    auto text = encodeCustomRecipes({sampleRecipe(), second}, epoch);
    ASSERT_TRUE(text);
    auto decoded = decodeCustomRecipes(*text, epoch);
    ASSERT_TRUE(decoded) << decoded.error().description;
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0], sampleRecipe());
    EXPECT_EQ((*decoded)[1], second);
  }
}

// Each case breaks one key of an otherwise valid object, either by removing the key or by giving
// it a value of the wrong type. The array holding it must then fail to decode as a whole.
TEST(CustomRecipeJson, RefusesAnObjectThatLacksAKeyOrHoldsAWrongType) {
  const nlohmann::json good = nlohmann::json::parse(*encodeCustomRecipes({sampleRecipe()}))[0];
  struct Case {
    std::string key;
    std::optional<nlohmann::json> value;  // nothing: the key is removed
  };
  // The wrong-type values are: a number for the id, a date written as text, null for the name, a
  // setting whose value is a number, an order type no raw value matches, and a file name list
  // containing a number.
  const std::vector<Case> cases = {
      {"id", std::nullopt},
      {"date", std::nullopt},
      {"name", std::nullopt},
      {"recipeDict", std::nullopt},
      {"orderType", std::nullopt},
      {"imageFilenames", std::nullopt},
      {"id", 12},
      {"date", "2024-01-01"},
      {"name", nullptr},
      {"recipeDict", nlohmann::json{{"Saturation", 2}}},
      {"orderType", "GR IV"},
      {"imageFilenames", nlohmann::json::array({"A.jpg", 3})},
  };
  for (const Case& testCase : cases) {
    nlohmann::json broken = good;
    if (testCase.value) {
      broken[testCase.key] = *testCase.value;
    } else {
      broken.erase(testCase.key);
    }
    // The valid object comes first, so a failure shows that one bad element rejects the entire
    // array rather than being skipped.
    const std::string text = nlohmann::json::array({good, broken}).dump();
    EXPECT_FALSE(decodeCustomRecipes(text)) << text;
  }
  // A bare object in place of an array fails, and so does an array holding a non-object. An empty
  // array decodes successfully.
  EXPECT_FALSE(decodeCustomRecipes(R"({"id": "x"})"));
  EXPECT_FALSE(decodeCustomRecipes("[1]"));
  EXPECT_TRUE(decodeCustomRecipes("[]"));
}

// Equal recipes must hash equally. Changing any single field, even the date by one second, must
// make the recipe unequal to the base and, for these values, change its hash.
TEST(CustomRecipe, EqualityAndHashCoverAllSixFields) {
  const CustomRecipe base = sampleRecipe();
  EXPECT_EQ(std::hash<CustomRecipe>{}(base), std::hash<CustomRecipe>{}(sampleRecipe()));
  // Six copies of the base, one per field, each altered in exactly one field below.
  std::vector<CustomRecipe> changed(6, base);
  changed[0].id = "other";
  changed[1].date += 1s;
  changed[2].name = "Other";
  changed[3].recipeDict["Hue"] = "0";
  changed[4].orderType = OrderType::GRIII;
  changed[5].imageFilenames.pop_back();
  for (const CustomRecipe& recipe : changed) {
    EXPECT_NE(recipe, base);
    EXPECT_NE(std::hash<CustomRecipe>{}(recipe), std::hash<CustomRecipe>{}(base));
  }
}

// Each call gives a fresh 36-character identifier with no lower-case hex letters and the GRIII
// generation. Name, settings and picture names are all empty.
TEST(CustomRecipe, MakeGivesAnUpperCaseUuidTheThirdGenerationAndNothingElse) {
  const CustomRecipe recipe = CustomRecipe::make();
  EXPECT_EQ(recipe.id.size(), 36u);
  EXPECT_EQ(recipe.id.find_first_of("abcdef"), std::string::npos);
  EXPECT_NE(recipe.id, CustomRecipe::make().id);
  EXPECT_EQ(recipe.orderType, OrderType::GRIII);
  EXPECT_TRUE(recipe.name.empty() && recipe.recipeDict.empty() && recipe.imageFilenames.empty());
}

// One conversion case. Each expected pair maps a column to its text, or to nothing when the column
// must be absent from the converted dictionary.
struct AsRecipeCase {
  std::string description;
  std::map<std::string, std::string> recipeDict;
  std::vector<std::string> imageFilenames;
  std::vector<std::pair<ExcelHeader, std::optional<std::string>>> expected;  // nothing: absent
};

// Settings are copied column by column, and Recipe or Recipe ID settings override the name and id.
// The generation then sets Camera, and the picture names set Photographs and FeaturePicture, each
// replacing any same-named setting. Only the listed columns are checked per case.
TEST(CustomRecipeAsRecipe, ConvertsFieldByFieldWithLaterStepsWinning) {
  test::StoreTestDevice device;
  // The trailing slash lets a file name be appended directly, giving addresses such as the
  // directory's file URL followed by A.jpg.
  const std::string pictures = "file://" + device.picturesDirectory().string() + "/";
  const std::vector<AsRecipeCase> cases = {
      {"plain recipe without pictures",
       {{"Saturation", "+2"}, {"Not A Column", "x"}},
       {},
       {{ExcelHeader::Recipe, "Harbour Fog"},
        {ExcelHeader::RecipeID, "ID-1"},
        {ExcelHeader::Saturation, "+2"},
        {ExcelHeader::Camera, "GR III, GR IIIx"},
        {ExcelHeader::Photographs, ""},
        {ExcelHeader::FeaturePicture, std::nullopt}}},
      {"Camera in the settings is overridden by the generation",
       {{"Camera", "GR, GR II"}},
       {},
       {{ExcelHeader::Camera, "GR III, GR IIIx"}}},
      {"Recipe and Recipe ID in the settings replace name and identity",
       {{"Recipe", "Renamed"}, {"Recipe ID", "ID-2"}},
       {},
       {{ExcelHeader::Recipe, "Renamed"}, {ExcelHeader::RecipeID, "ID-2"}}},
      {"pictures form addresses, the first is the feature picture",
       {{"Photographs", "https://example.com/replaced.jpg"}},
       {"A.jpg", "B C.jpg"},
       {{ExcelHeader::Photographs, pictures + "A.jpg," + pictures + "B%20C.jpg"},
        {ExcelHeader::FeaturePicture, pictures + "A.jpg"}}},
      {"names that would leave the pictures directory form no address",
       {},
       {"../../Preferences.sqlite", "..", ".", "", "sub/A.jpg", "/etc/passwd", "ok.jpg"},
       {{ExcelHeader::Photographs, pictures + "ok.jpg"},
        {ExcelHeader::FeaturePicture, pictures + "ok.jpg"}}},
      {"only hostile names leave no feature picture",
       {},
       {"..", "a/b"},
       {{ExcelHeader::Photographs, ""}, {ExcelHeader::FeaturePicture, std::nullopt}}},
  };
  // The recipe is default-constructed rather than made, and every case still expects GRIII. The
  // plain case traces this through to the Camera text "GR III, GR IIIx".
  for (const AsRecipeCase& testCase : cases) {
    CustomRecipe custom;
    custom.id = "ID-1";
    custom.name = "Harbour Fog";
    custom.recipeDict = testCase.recipeDict;
    custom.imageFilenames = testCase.imageFilenames;
    const Recipe recipe = custom.asRecipe();
    EXPECT_TRUE(recipe.isSourcedFromCustomRecipe) << testCase.description;
    EXPECT_EQ(recipe.orderType(), OrderType::GRIII) << testCase.description;
    for (const auto& [header, text] : testCase.expected) {
      // An absent column becomes an empty optional, so present and absent expectations compare
      // through the same optional string type.
      auto value = recipe.dict.value(header);
      EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, text)
          << testCase.description << ": " << rawValue(header);
    }
  }
  // Only this one refusal is checked: the log line quotes the refused name in full.
  EXPECT_TRUE(device.log().contains(
      R"(Refusing picture file name outside the pictures directory: "../../Preferences.sqlite")"));
}

// Lists convert custom recipes on every frame: a refused name is logged once, not each time.
TEST(CustomRecipeAsRecipe, LogsEachRefusedPictureNameOncePerProcess) {
  test::StoreTestDevice device;
  CustomRecipe custom = CustomRecipe::make();
  // Names no other test converts, since what was logged stays logged for the process.
  const std::string escaping = "../" + custom.id + ".jpg";
  const std::string nested = "sub/" + custom.id + ".jpg";
  // Each frame refuses escaping twice and nested twice across the two recipes, twelve refusals
  // over three frames. fine.jpg is accepted.
  custom.imageFilenames = {escaping, nested, escaping};
  CustomRecipe other = CustomRecipe::make();
  other.imageFilenames = {nested, "fine.jpg"};

  for (int frame = 0; frame < 3; ++frame) {
    (void)custom.asRecipe();
    (void)other.asRecipe();
  }
  // Despite the repeats, the log holds exactly two lines, one per distinct refused name, in the
  // order the names were first refused.
  EXPECT_EQ(device.log().lines(),
            (std::vector<std::string>{refusedFilenameLine(escaping), refusedFilenameLine(nested)}));
}

TEST(CustomRecipeAsRecipe, GivesTheGenerationsCamerasAsTheRecipesCameras) {
  test::StoreTestDevice device;
  CustomRecipe custom = CustomRecipe::make();
  // Every generation survives conversion unchanged.
  for (OrderType orderType : allOrderTypes()) {
    custom.orderType = orderType;
    EXPECT_EQ(custom.asRecipe().orderType(), orderType);
  }
  custom.orderType = OrderType::GRGRII;
  // The GRGRII generation yields its two cameras as a list of two names, in order.
  EXPECT_EQ(custom.asRecipe().cameras(), (std::vector<std::string>{"GR", "GR II"}));
}

}  // namespace
}  // namespace ombri
