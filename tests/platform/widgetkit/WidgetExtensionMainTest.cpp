/*
 * Feeds answerWidgetRequest one request at a time through string streams and a handler with fixed
 * results, checking the exit status and the JSON it writes. A success gives 0 with the encoded
 * answer; otherwise the result is 2 with an "error" object. That includes the cases where the
 * handler itself refuses, the input is empty, truncated, doubled or too large, or the answer
 * cannot be encoded.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/plugin/PluginReply.h"
#include "platform/widgetkit/ProtocolCoding.h"
#include "platform/widgetkit/WidgetExtensionMain.h"

namespace platform::widgetkit {
namespace {

using nlohmann::json;

// Answers every request with fixed values, or refuses an unknown kind.
class FixedHandler : public WidgetExtensionHandler {
 public:
  std::vector<WidgetDescription> widgets() const override {
    return {{.kind = "k",
             .displayName = "K",
             .description = "D",
             .families = {"systemSmall"},
             .configurable = false,
             .contentMarginsDisabled = true}};
  }
  Expected<TimelineEntry, std::string> entry(const EntryRequest& request) const override {
    if (request.kind != "k") return Unexpected(std::string("Unknown widget kind"));
    // The default time point is the epoch and encodes as "date" 0.0 in the expected answers below.
    return TimelineEntry::dateOnly({});
  }
  Expected<Timeline, std::string> timeline(const EntryRequest&) const override {
    return Timeline{.entries = {TimelineEntry::dateOnly({})}, .policy = ReloadPolicy::never()};
  }
  Expected<RenderedWidget, std::string> render(const RenderRequest&) const override {
    // The invalid byte makes the render answer impossible to encode as JSON, which the render case
    // expects to end in status 2.
    return RenderedWidget{.html = "<p>\xff</p>", .link = std::nullopt};  // not UTF-8
  }
};

TEST(WidgetExtensionMain, AnswersOneRequestOrRefusesWithExitStatusTwo) {
  struct Case {
    std::string input;
    int status;
    json answer;
  };
  const std::string context = R"("context":{"isPreview":false,"displaySize":[170,170]})";
  const Case cases[] = {
      {R"({"request":"widgets"})", 0, encodeWidgetsAnswer(FixedHandler().widgets())},
      {R"({"request":"snapshot","kind":"k",)" + context + "}", 0, json{{"entry", {{"date", 0.0}}}}},
      {R"({"request":"timeline","kind":"k",)" + context + "}", 0,
       json{{"entries", {{{"date", 0.0}}}}, {"policy", {{"type", "never"}}}}},
      {R"({"request":"snapshot","kind":"other",)" + context + "}", 2,
       json{{"error", "Unknown widget kind"}}},
      {"", 2, {}},
      {"{\"request\":", 2, {}},
      {R"({"request":"widgets"} {"request":"widgets"})", 2, {}},
      {R"({"request":"render","kind":"k","entry":{"date":0},"environment":{"colorScheme":"light","renderingMode":"fullColor","displaySize":[1,1]}})",
       2,
       {}},
  };
  for (const Case& c : cases) {
    std::istringstream input(c.input);
    std::ostringstream output;
    EXPECT_EQ(answerWidgetRequest(input, output, FixedHandler()), c.status) << c.input;
    // Output that does not parse becomes a discarded value instead of throwing, so each case
    // reports its own mismatch.
    json answer = json::parse(output.str(), nullptr, false);
    if (c.status == 0)
      EXPECT_EQ(answer, c.answer) << c.input;
    else if (!c.answer.is_null())
      EXPECT_EQ(answer, c.answer) << c.input;
    else
      EXPECT_TRUE(answer.contains("error") && answer["error"].is_string()) << output.str();
  }
}

TEST(WidgetExtensionMain, RefusesARequestLargerThanTheLimit) {
  std::istringstream input(std::string(kMaximumRequestBytes + 1, ' '));
  std::ostringstream output;
  EXPECT_EQ(answerWidgetRequest(input, output, FixedHandler()), plugin::kExitRefused);
  // Spaces alone would also fail as empty input, so finding "larger" shows that the size limit is
  // applied first.
  EXPECT_NE(output.str().find("larger"), std::string::npos);
}

}  // namespace
}  // namespace platform::widgetkit
