/*
 * Checks the widget protocol's JSON coding by encoding requests and answers, decoding them again
 * and demanding equality. It also pins down details of the wire format: the two entry shapes, the
 * "policy" and "link" members, base64 image data, and configuration that is absent or empty.
 * Malformed requests must fail with kind malformed and a description quoting the member that
 * breaks the rules, and malformed answers must fail to decode. base64Decode must accept only
 * padded text in the standard alphabet.
 */
#include <gtest/gtest.h>

#include "platform/base/Base64.h"
#include "platform/json/DateCoding.h"
#include "platform/json/JsonCoding.h"
#include "platform/widgetkit/ProtocolCoding.h"

namespace platform::widgetkit {
namespace {

using nlohmann::json;
using Clock = std::chrono::system_clock;

Clock::time_point at(double secondsSince1970) {
  // The result is dereferenced unchecked, so callers pass only seconds known to lie within the
  // representable range.
  return *platform::json::dateFromSeconds(secondsSince1970, platform::json::DateEpoch::unix1970);
}

EntryRecipe sampleRecipe() {
  // The explicit length of 8 keeps the embedded NUL byte; without it the image data would stop
  // after its first three bytes.
  return {.name = "Kodachrome <64>",
          .id = "A01",
          .imageData = std::string("\xff\xd8\xff\x00jpeg", 8),
          .columns = {{"Recipe", "Kodachrome <64>"}, {"Recipe ID", "A01"}},
          .isSourcedFromCustomRecipe = true};
}

TEST(WidgetProtocol, RequestsSurviveTheRoundTrip) {
  WidgetConfiguration chosen;
  chosen.parameters["RecipeExt"] = {.identifier = "A01", .displayString = "Kodachrome 64"};
  WidgetConfiguration noIdentifier;
  // The identifier is optional on the wire, and this configuration checks that its absence
  // survives the round trip as nullopt.
  noIdentifier.parameters["RecipeExt"] = {.identifier = std::nullopt, .displayString = "Untitled"};
  // The fractional display size 170.5 checks that sizes travel as doubles and are not rounded to
  // integers.
  std::vector<WidgetRequest> requests{
      WidgetsRequest{},
      EntryRequest{
          .type = EntryRequestType::placeholder,
          .kind = "k.daily",
          .context = {.isPreview = true, .displaySize = {170, 170.5}, .family = "systemSmall"},
          .configuration = {}},
      EntryRequest{.type = EntryRequestType::snapshot,
                   .kind = "k.selected",
                   .context = {},
                   .configuration = chosen},
      EntryRequest{.type = EntryRequestType::timeline,
                   .kind = "k.selected",
                   .context = {},
                   .configuration = noIdentifier},
      RenderRequest{.kind = "k.daily",
                    .entry = TimelineEntry::single(at(1700000000.25), sampleRecipe()),
                    .environment = {.colorScheme = ColorScheme::dark,
                                    .renderingMode = WidgetRenderingMode::accented,
                                    .displaySize = {170, 170}}},
  };
  for (const WidgetRequest& request : requests) {
    // Going through text and parsing it back covers serialisation too, not only the conversion to
    // and from json values.
    auto text = platform::json::encode(encodeRequest(request));
    ASSERT_TRUE(text);
    auto decoded = decodeRequest(*platform::json::parse(*text));
    ASSERT_TRUE(decoded) << decoded.error().description << " in " << *text;
    // Comparing the whole variant also checks that the decoder picked the same request
    // alternative.
    EXPECT_EQ(*decoded, request) << *text;
  }
}

TEST(WidgetProtocol, EntriesKeepTheirShapeOnTheWire) {
  struct Case {
    TimelineEntry entry;
    json expected;
  };
  // A date-only entry carries just "date". A selectable entry always writes "recipe", as null when
  // there is none, and "displaySize", so the decoder can tell the two shapes apart by the keys
  // present.
  std::vector<Case> cases{
      {TimelineEntry::dateOnly(at(10.5)), {{"date", 10.5}}},
      {TimelineEntry::selectable(at(20), std::nullopt, {0, 0}),
       {{"date", 20.0}, {"recipe", nullptr}, {"displaySize", {0.0, 0.0}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeEntry(c.entry), c.expected);
    auto decoded = decodeEntry(c.expected);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, c.entry);
  }
  json single = encodeEntry(TimelineEntry::single(at(30), sampleRecipe()));
  // Image bytes travel as base64 text; the recipe's columns and custom flag sit under
  // "fullRecipe".
  EXPECT_EQ(single["recipe"]["imageData"], base64Encode(sampleRecipe().imageData));
  EXPECT_EQ(single["recipe"]["fullRecipe"]["columns"]["Recipe ID"], "A01");
  EXPECT_EQ(single["recipe"]["fullRecipe"]["isSourcedFromCustomRecipe"], true);
}

TEST(WidgetProtocol, AnswersSurviveTheRoundTrip) {
  std::vector<WidgetDescription> widgets{{.kind = "k.daily",
                                          .displayName = "Daily",
                                          .description = "One a day.",
                                          .families = {"systemSmall"},
                                          .configurable = false,
                                          .contentMarginsDisabled = true},
                                         {.kind = "k.selected",
                                          .displayName = "Chosen",
                                          .description = "Yours.",
                                          .families = {"systemSmall"},
                                          .configurable = true,
                                          .contentMarginsDisabled = true}};
  EXPECT_EQ(*decodeWidgetsAnswer(encodeWidgetsAnswer(widgets)), widgets);

  // Each of the three reload policies must come back unchanged, including the date carried by
  // after.
  for (ReloadPolicy policy :
       {ReloadPolicy::never(), ReloadPolicy::atEnd(), ReloadPolicy::after(at(1700000300))}) {
    Timeline timeline{.entries = {TimelineEntry::single(at(1), sampleRecipe()),
                                  TimelineEntry::single(at(2), sampleRecipe())},
                      .policy = policy};
    EXPECT_EQ(*decodeTimelineAnswer(encodeTimelineAnswer(timeline)), timeline);
  }
  // at(5) is five seconds after 1970, so the "after" policy encodes as
  // {"type":"after","date":5.0}.
  EXPECT_EQ(encodeTimelineAnswer({.entries = {}, .policy = ReloadPolicy::after(at(5))})["policy"],
            json({{"type", "after"}, {"date", 5.0}}));

  RenderedWidget linked{.html = "<div></div>", .link = "scheme://recipe/A01"};
  RenderedWidget unlinked{.html = "<div></div>", .link = std::nullopt};
  EXPECT_EQ(*decodeRenderAnswer(encodeRenderAnswer(linked)), linked);
  // A missing link is written as an explicit null rather than left out.
  EXPECT_EQ(encodeRenderAnswer(unlinked)["link"], nullptr);
  EXPECT_EQ(*decodeRenderAnswer(encodeRenderAnswer(unlinked)), unlinked);
}

TEST(WidgetProtocol, ConfigurationEmptyOrAbsentMeansNone) {
  // An absent member, an empty object, null and a RecipeExt of null all decode to no parameters.
  for (
      const char* text : {
          R"({"request":"snapshot","kind":"k","context":{"isPreview":false,"displaySize":[1,2]}})",
          R"({"request":"snapshot","kind":"k","context":{"isPreview":false,"displaySize":[1,2]},"configuration":{}})",
          R"({"request":"snapshot","kind":"k","context":{"isPreview":false,"displaySize":[1,2]},"configuration":null})",
          R"({"request":"snapshot","kind":"k","context":{"isPreview":false,"displaySize":[1,2]},"configuration":{"RecipeExt":null}})",
      }) {
    auto request = decodeRequest(*platform::json::parse(text));
    ASSERT_TRUE(request) << text;
    // std::get throws if the text decoded as another request alternative, which fails the test.
    EXPECT_TRUE(std::get<EntryRequest>(*request).configuration.parameters.empty()) << text;
  }
}

TEST(WidgetProtocol, MalformedRequestsAreRefusedWithTheFieldNamed) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Each text is well-formed JSON that breaks one rule, and the expected words show what the
  // description must name. Among them are a displaySize with one number or a negative one, a date
  // of 1e300 that is out of range, and an entry with a null recipe and no displaySize. Others are
  // image data that is not base64 and a column value that is not a string.
  const Case cases[] = {
      {R"([])", "JSON object"},
      {R"({})", "\"request\""},
      {R"({"request":"dance"})", "Unknown request"},
      {R"({"request":"timeline"})", "\"kind\""},
      {R"({"request":"timeline","kind":"k"})", "\"context\""},
      {R"({"request":"timeline","kind":"k","context":{"isPreview":"yes","displaySize":[1,1]}})",
       "\"isPreview\""},
      {R"({"request":"timeline","kind":"k","context":{"isPreview":true,"displaySize":[1]}})",
       "\"displaySize\""},
      {R"({"request":"timeline","kind":"k","context":{"isPreview":true,"displaySize":[-1,5]}})",
       "\"displaySize\""},
      {R"({"request":"timeline","kind":"k","context":{"isPreview":true,"displaySize":[1,1]},"configuration":{"RecipeExt":{"identifier":"A01"}}})",
       "\"displayString\""},
      {R"({"request":"timeline","kind":"k","context":{"isPreview":true,"displaySize":[1,1]},"configuration":{"RecipeExt":{"identifier":7,"displayString":"x"}}})",
       "\"identifier\""},
      {R"({"request":"render","kind":"k","entry":{"date":"today"},"environment":{"colorScheme":"light","renderingMode":"fullColor","displaySize":[1,1]}})",
       "date"},
      {R"({"request":"render","kind":"k","entry":{"date":1e300},"environment":{"colorScheme":"light","renderingMode":"fullColor","displaySize":[1,1]}})",
       "out of range"},
      {R"({"request":"render","kind":"k","entry":{"date":1,"recipe":null},"environment":{"colorScheme":"light","renderingMode":"fullColor","displaySize":[1,1]}})",
       "must carry its recipe"},
      {R"({"request":"render","kind":"k","entry":{"date":1,"recipe":{"name":"n","id":"i","imageData":"!!!!","fullRecipe":{"columns":{},"isSourcedFromCustomRecipe":false}}},"environment":{"colorScheme":"light","renderingMode":"fullColor","displaySize":[1,1]}})",
       "base64"},
      {R"({"request":"render","kind":"k","entry":{"date":1,"recipe":{"name":"n","id":"i","imageData":"","fullRecipe":{"columns":{"Recipe":3},"isSourcedFromCustomRecipe":false}}},"environment":{"colorScheme":"light","renderingMode":"fullColor","displaySize":[1,1]}})",
       "\"Recipe\""},
      {R"({"request":"render","kind":"k","entry":{"date":1},"environment":{"colorScheme":"sepia","renderingMode":"fullColor","displaySize":[1,1]}})",
       "\"colorScheme\""},
      {R"({"request":"render","kind":"k","entry":{"date":1},"environment":{"colorScheme":"dark","renderingMode":"neon","displaySize":[1,1]}})",
       "\"renderingMode\""},
  };
  for (const Case& c : cases) {
    auto document = platform::json::parse(c.text);
    // The text must parse, so any failure below comes from decodeRequest and not from the JSON
    // parser.
    ASSERT_TRUE(document) << c.text;
    auto request = decodeRequest(*document);
    ASSERT_FALSE(request) << c.text;
    EXPECT_EQ(request.error().kind, plugin::ProtocolError::Kind::malformed);
    EXPECT_NE(request.error().description.find(c.mentions), std::string::npos)
        << c.text << " gave " << request.error().description;
  }
}

TEST(WidgetProtocol, MalformedAnswersAreRefused) {
  // Answers missing required members or holding the wrong types fail to decode. The cases are a
  // widget with only "kind", an entry answer with no "entry", an unknown or dateless policy,
  // "entries" given as an object, and a non-string "html" or "link".
  EXPECT_FALSE(decodeWidgetsAnswer(json::parse(R"({"widgets":[{"kind":"k"}]})")));
  EXPECT_FALSE(decodeEntryAnswer(json::parse(R"({"entries":[]})")));
  EXPECT_FALSE(
      decodeTimelineAnswer(json::parse(R"({"entries":[],"policy":{"type":"sometimes"}})")));
  EXPECT_FALSE(decodeTimelineAnswer(json::parse(R"({"entries":[],"policy":{"type":"after"}})")));
  EXPECT_FALSE(decodeTimelineAnswer(json::parse(R"({"entries":{},"policy":{"type":"never"}})")));
  EXPECT_FALSE(decodeRenderAnswer(json::parse(R"({"html":5,"link":null})")));
  EXPECT_FALSE(decodeRenderAnswer(json::parse(R"({"html":"","link":5})")));
}

TEST(Base64, DecodesOnlyPaddedStandardText) {
  // "Ma" is two bytes, so encoding pads the last group of four characters with one "=".
  EXPECT_EQ(base64Encode("Ma"), "TWE=");
  EXPECT_EQ(base64Decode("TWE="), "Ma");
  EXPECT_EQ(base64Decode(""), "");
  // Rejected in turn: missing padding, an embedded space, padding in the middle, too much padding,
  // a trailing newline, and the URL-safe characters '-' and '_'.
  for (const char* text : {"TWE", "TW E=", "TWE=TWE=", "T===", "TWE\n", "TW-_"})
    EXPECT_FALSE(base64Decode(text)) << text;
}

}  // namespace
}  // namespace platform::widgetkit
