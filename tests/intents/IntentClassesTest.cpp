/*
 * Checks the intent value types on their own. It covers how SelectRecipeIntent archives to and
 * decodes from a JSON widget configuration, how raw integers map to response codes and back, and
 * how a response survives its archive. It also covers which recipes the typed resolution results
 * carry. A compile-time concept pins that the typed success factory accepts a RecipeExt but not a
 * generic INObject.
 */
#include <gtest/gtest.h>

#include <utility>

#include "intents/RecipeExtResolutionResult.h"
#include "intents/SelectRecipeIntent.h"
#include "intents/SelectRecipeIntentResponse.h"

namespace ombri {
namespace {

using nlohmann::json;
using platform::intents::INObject;
using platform::intents::ResolutionKind;

// Only RecipeExt values go into the typed results.
template <class Object>
concept TakesForSuccess = requires(Object object) {
  // The requirement holds only if success can be called with an rvalue of Object.
  RecipeExtResolutionResult::success(std::move(object));
};
static_assert(TakesForSuccess<RecipeExt>);
// A plain INObject must not compile here, so the typed result cannot be handed an untyped object.
static_assert(!TakesForSuccess<INObject>);

TEST(SelectRecipeIntent, ArchivesAsTheWidgetConfigurationOfTheProtocol) {
  SelectRecipeIntent intent;
  // A fresh intent with no recipe archives as an empty object, with no RecipeExt key at all.
  EXPECT_EQ(intent.archive(), json::object());
  intent.setRecipeExt(RecipeExt(std::nullopt, "Nameless"));
  // A recipe with no identifier archives with only its display string, and the identifier key is
  // left out rather than written as null.
  EXPECT_EQ(intent.archive(), json::parse(R"({"RecipeExt": {"displayString": "Nameless"}})"));

  struct Case {
    const char* configuration;
    std::optional<RecipeExt> recipe;  // nothing: no recipe picked
  };
  // A missing key, a null root and a null RecipeExt all decode to no recipe. An empty identifier
  // stays an empty string, which is not the same as none, and unknown keys are ignored.
  const Case cases[] = {
      {"{}", std::nullopt},
      {"null", std::nullopt},
      {R"({"RecipeExt": null})", std::nullopt},
      {R"({"RecipeExt": {"identifier": "7", "displayString": "Velvia"}})",
       RecipeExt("7", "Velvia")},
      {R"({"RecipeExt": {"identifier": "", "displayString": "No id"}})", RecipeExt("", "No id")},
      {R"({"RecipeExt": {"displayString": "Gone"}, "other": 1})", RecipeExt(std::nullopt, "Gone")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    auto decoded = SelectRecipeIntent::fromArchive(json::parse(c.configuration));
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_EQ(decoded->recipeExt(), c.recipe);
    EXPECT_EQ(decoded->intentName(), "SelectRecipeIntent");
  }
  // Rejected inputs: a root that is not an object, a recipe without a display string, and a recipe
  // that is not an object.
  for (const char* malformed :
       {R"([])", R"({"RecipeExt": {"identifier": "7"}})", R"({"RecipeExt": "7"})"}) {
    SCOPED_TRACE(malformed);
    EXPECT_FALSE(SelectRecipeIntent::fromArchive(json::parse(malformed)));
  }
}

TEST(SelectRecipeIntentResponseCode, RawValuesZeroToSixInTheFrameworksOrder) {
  using enum SelectRecipeIntentResponseCode;
  // 7 and -1 fall outside 0 to 6 and map to nothing. 1LL << 40 would become 0 if narrowed to 32
  // bits, so expecting nothing checks that the whole value is examined.
  const std::pair<long long, std::optional<SelectRecipeIntentResponseCode>> cases[] = {
      {0, unspecified},
      {1, ready},
      {2, continueInApp},
      {3, inProgress},
      {4, success},
      {5, failure},
      {6, failureRequiringAppLaunch},
      {7, std::nullopt},
      {-1, std::nullopt},
      {1LL << 40, std::nullopt},
  };
  for (const auto& [raw, code] : cases) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(selectRecipeIntentResponseCode(raw), code);
    // The reverse mapping is checked only for valid codes, which gives a round trip for 0 to 6.
    if (code) {
      EXPECT_EQ(rawValue(*code), raw);
    }
  }
}

TEST(SelectRecipeIntentResponse, StartsUnspecifiedAndKeepsCodeAndActivityThroughItsArchive) {
  EXPECT_EQ(SelectRecipeIntentResponse().code, SelectRecipeIntentResponseCode::unspecified);
  SelectRecipeIntentResponse response(SelectRecipeIntentResponseCode::continueInApp,
                                      platform::intents::INUserActivity{"com.example.open"});
  auto back = SelectRecipeIntentResponse::fromArchive(response.archive());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->code, SelectRecipeIntentResponseCode::continueInApp);
  EXPECT_EQ(back->userActivity(), response.userActivity());

  // An out-of-range code in an archive is not an error: decoding succeeds and falls back to
  // unspecified.
  auto unknownCode = SelectRecipeIntentResponse::fromArchive(json::parse(R"({"code": 9})"));
  ASSERT_TRUE(unknownCode);
  EXPECT_EQ(unknownCode->code, SelectRecipeIntentResponseCode::unspecified);
}

TEST(RecipeExtResolutionResult, TypedResultsCarryTheirRecipes) {
  const RecipeExt first("1", "One"), second("2", "Two");
  EXPECT_EQ(RecipeExtResolutionResult::success(first).kind(), ResolutionKind::success);
  auto choice = RecipeExtResolutionResult::disambiguation({first, second});
  EXPECT_EQ(choice.kind(), ResolutionKind::disambiguation);
  // The typed recipes come back as a generic INObject list, in the order they were given.
  EXPECT_EQ(choice.objects(), (std::vector<INObject>{first, second}));
  // Confirmation with no recipe carries an empty list, and with one recipe a list of that one.
  EXPECT_TRUE(RecipeExtResolutionResult::confirmationRequired(std::nullopt).objects().empty());
  EXPECT_EQ(RecipeExtResolutionResult::confirmationRequired(second).objects(),
            std::vector<INObject>{second});
}

}  // namespace
}  // namespace ombri
