/*
 * Round-trips intent objects, object collections and intent parameters through their JSON archive
 * form, and checks that malformed archives are refused with a reason naming where decoding
 * stopped. TeaIntent is a minimal intent whose decode hands its two parameter names to
 * decodeParameters, so the tests exercise the parameter logic INIntent provides.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/intents/INIntent.h"
#include "platform/intents/INObject.h"
#include "platform/intents/INObjectCollection.h"

namespace platform::intents {
namespace {

using nlohmann::json;

class TeaIntent : public INIntent {
 public:
  std::string_view intentName() const override { return "TeaIntent"; }
  // Only the names listed here are decoded; any other key in the archive is ignored, as the Other
  // key below shows.
  Expected<void, IntentsError> decode(const json& archive) {
    static constexpr std::string_view kParameters[] = {"Tea", "Cup"};
    return decodeParameters(archive, kParameters);
  }
};

TEST(IntentsArchive, ObjectsAndCollectionsComeBackAsTheyWere) {
  const INObjectCollection<INObject> collection({
      {.title = std::nullopt,
       .items = {INObject("1", "Assam"), INObject(std::nullopt, "Nameless", "NAME-less"),
                 INObject("", "Empty id")}},
      {.title = "Green", .items = {}},
  });
  json archive = collection.archive();
  // A missing title is written as JSON null, a missing identifier is left out, and an empty
  // identifier is kept as an empty string, so absent and empty stay distinct.
  EXPECT_EQ(archive["sections"][0]["title"], nullptr);
  EXPECT_FALSE(archive["sections"][0]["items"][1].contains("identifier"));
  EXPECT_EQ(archive["sections"][0]["items"][2]["identifier"], "");
  // Decoded from re-parsed text, so the archive must survive serialization, not only the in-memory
  // JSON.
  auto back = INObjectCollection<INObject>::fromArchive(json::parse(archive.dump()));
  ASSERT_TRUE(back) << back.error().description;
  EXPECT_EQ(*back, collection);
}

TEST(IntentsArchive, MalformedArchivesAreRefusedWithTheReason) {
  struct Case {
    const char* archive;
    const char* reason;
  };
  // Messages carry a section and item index prefix; a null title is accepted, so the fifth case
  // fails only on its items.
  const Case cases[] = {
      {R"([])", "a collection has no \"sections\" list"},
      {R"({"sections": {}})", "a collection has no \"sections\" list"},
      {R"({"sections": [3]})", "section 0: not an object"},
      {R"({"sections": [{"title": 1, "items": []}]})", "section 0: \"title\" is not text"},
      {R"({"sections": [{"title": null}]})", "section 0: \"items\" is missing or not a list"},
      {R"({"sections": [{"items": [{"identifier": "1"}]}]})",
       "section 0: item 0: \"displayString\" is missing or not text"},
      {R"({"sections": [{"items": [{"displayString": "a", "identifier": 7}]}]})",
       "section 0: item 0: \"identifier\" is not text"},
      {R"({"sections": [{"items": [{"displayString": "a", "pronunciationHint": []}]}]})",
       "section 0: item 0: \"pronunciationHint\" is not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    auto decoded = INObjectCollection<INObject>::fromArchive(json::parse(c.archive));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().description, c.reason);
  }
}

TEST(IntentsArchive, AnIntentArchivesOnlyTheParametersThatAreSet) {
  TeaIntent intent;
  EXPECT_EQ(intent.archive(), json::object());
  intent.setParameterValue("Tea", INObject("1", "Assam"));
  intent.setParameterValue("Cup", INObject("2", "Mug"));
  // Clearing a parameter with nullopt removes its key from the archive.
  intent.setParameterValue("Cup", std::nullopt);
  EXPECT_EQ(intent.archive(),
            json::parse(R"({"Tea": {"identifier": "1", "displayString": "Assam"}})"));

  TeaIntent back;
  ASSERT_TRUE(back.decode(intent.archive()));
  EXPECT_EQ(back.parameterValue("Tea"), INObject("1", "Assam"));
  EXPECT_EQ(back.parameterValue("Cup"), std::nullopt);
}

TEST(IntentsArchive, DecodingAnIntentIsAllOrNothing) {
  struct Case {
    const char* archive;
    bool decodes;
    bool hasTea;
  };
  // Tea is set before each case. A null archive leaves it alone; an object replaces the values, so
  // a missing or null Tea clears it; unknown keys are ignored. Any failure, including a bad Cup,
  // leaves Tea as it was.
  const Case cases[] = {
      {"null", true, true},  // nothing to decode: values unchanged
      {"{}", true, false},
      {R"({"Tea": null, "Other": 5})", true, false},
      {R"({"Tea": {"displayString": "Sencha"}})", true, true},
      {R"("Tea")", false, true},
      {R"({"Tea": {"displayString": "Sencha"}, "Cup": {"identifier": "2"}})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    TeaIntent intent;
    intent.setParameterValue("Tea", INObject("1", "Assam"));
    auto decoded = intent.decode(json::parse(c.archive));
    EXPECT_EQ(static_cast<bool>(decoded), c.decodes);
    EXPECT_EQ(intent.parameterValue("Tea").has_value(), c.hasTea);
  }
}

}  // namespace
}  // namespace platform::intents
