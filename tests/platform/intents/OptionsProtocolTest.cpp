/*
 * Tests both sides of the options protocol. replyToOptionsRequest and serveOptionsRequest turn one
 * JSON request into a JSON reply and an exit status, using an answering function.
 * OptionsAnswer::decode accepts only the protocol's shape. askForOptions runs a plug-in program,
 * hands it the request and reads its answer. The asking side is driven by small shell scripts
 * written into a temporary folder, each giving a fixed answer, exit status or delay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/intents/OptionsAnswering.h"
#include "platform/intents/OptionsAsking.h"
#include "platform/log/Log.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::intents {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Encodes, as the first test shows, to the intent name and a request name built from the parameter
// name.
const OptionsRequest kTeaOptions = OptionsRequest::forParameter("TeaIntent", "Tea");

// Answers the tea options with two items, refusing every other request.
Expected<OptionsAnswer, IntentsError> teaAnswerer(const OptionsRequest& request) {
  if (request != kTeaOptions) return Unexpected(IntentsError{"unknown request"});
  INObjectCollection<INObject> teas(
      {{.title = std::nullopt, .items = {INObject("1", "Assam"), INObject("", "D\xffrj")}}});
  return OptionsAnswer{.collection = teas, .error = std::nullopt};
}

TEST(OptionsAnswering, AnswersAKnownRequestWithTheCollectionAndNoError) {
  EXPECT_EQ(kTeaOptions.encode(),
            json::parse(R"({"intent":"TeaIntent","request":"provideTeaOptionsCollection"})"));
  plugin::PluginReply reply = replyToOptionsRequest(kTeaOptions.encode().dump(), teaAnswerer);
  // kExitAnswered marks success; in the text below, keys come out sorted and the invalid byte
  // becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(reply.exitStatus, plugin::kExitAnswered);
  // Ill-formed text from storage goes out replaced, so the answer is still JSON.
  EXPECT_EQ(reply.output,
            R"({"collection":{"sections":[{"items":[{"displayString":"Assam","identifier":"1"},)"
            R"({"displayString":"D)"
            "\xEF\xBF\xBD"
            R"(rj","identifier":""}],"title":null}]},"error":null})");
}

TEST(OptionsAnswering, RefusesWhatItCannotReadWithStatusTwo) {
  struct Case {
    std::string input;
    std::string reason;  // the start of the "error" text
  };
  // The oversized request is only spaces, which would otherwise fail as not JSON, so length is
  // checked before parsing; "unknown request" is the answerer's own message passed through.
  const Case cases[] = {
      {"", "the request is not JSON"},
      {"{\"intent\": ", "the request is not JSON"},
      {"[1]", "the request is not a JSON object"},
      {R"({"request": "provideTeaOptionsCollection"})", "the request has no \"intent\" text"},
      {R"({"intent": "TeaIntent", "request": 1})", "the request has no \"request\" text"},
      {R"({"intent": "TeaIntent", "request": "provideCupOptionsCollection"})", "unknown request"},
      {std::string(kMaxRequestBytes + 1, ' '), "the request is too long"},
  };
  for (const Case& c : cases) {
    // Trimmed to 60 characters so the oversized case does not flood the trace.
    SCOPED_TRACE(c.input.substr(0, 60));
    plugin::PluginReply reply = replyToOptionsRequest(c.input, teaAnswerer);
    EXPECT_EQ(reply.exitStatus, plugin::kExitRefused);
    auto document = json::parse(reply.output);
    ASSERT_TRUE(document["error"].is_string());
    // rfind at position 0 is a prefix test, since only the start of each error text is fixed.
    EXPECT_EQ(document["error"].get<std::string>().rfind(c.reason, 0), 0u) << reply.output;
  }
}

TEST(OptionsAnswering, ServesOneRequestFromAStreamAndLogsARefusal) {
  log::ScopedLogCapture log;
  std::istringstream good(kTeaOptions.encode().dump());
  std::ostringstream out;
  EXPECT_EQ(serveOptionsRequest(good, out, teaAnswerer), plugin::kExitAnswered);
  EXPECT_EQ(json::parse(out.str())["collection"]["sections"][0]["items"].size(), 2u);
  // An answered request writes nothing to the log.
  EXPECT_TRUE(log.lines().empty());

  std::istringstream bad("{}");
  std::ostringstream refused;
  EXPECT_EQ(serveOptionsRequest(bad, refused, teaAnswerer), plugin::kExitRefused);
  // The logged refusal is the reply in compact form, matched after re-parsing and dumping it.
  EXPECT_TRUE(log.contains("Request refused: " + json::parse(refused.str()).dump()));
}

TEST(OptionsAnswer, DecodesOnlyTheProtocolsForm) {
  struct Case {
    const char* answer;
    bool decodes;
  };
  // collection must be present but may be null beside an error, and error may be absent but must
  // otherwise be text or null. Items inside are checked as strictly as in an archive.
  const Case cases[] = {
      {R"({"collection": {"sections": []}, "error": null})", true},
      {R"({"collection": null, "error": "no catalogue"})", true},
      {R"({"collection": {"sections": []}})", true},
      {R"({"error": null})", false},
      {R"({"collection": {"sections": []}, "error": 5})", false},
      {R"({"collection": {"sections": [{"items": [{}]}]}, "error": null})", false},
      {R"([])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(static_cast<bool>(OptionsAnswer::decode(json::parse(c.answer))), c.decodes);
  }
}

// Fake plug-ins as shell scripts that answer fixed text.
class OptionsAskingTest : public ::testing::Test {
 protected:
  // Each call writes a new numbered script with a shell line, makes it executable for the owner,
  // and returns its path.
  std::filesystem::path plugin(const std::string& body) {
    auto path = folder_.path() / ("plugin" + std::to_string(++count_));
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  ombri::test::TemporaryDirectory folder_;
  int count_ = 0;
};

TEST_F(OptionsAskingTest, ReadsTheAnswerOfAPluginGivenTheRequestAndTheDeviceRoot) {
  // Answers with the request it read and its arguments as the one item's texts.
  auto path = plugin(R"sh(read -r request
printf '{"collection":{"sections":[{"title":null,"items":[{"identifier":"%s","displayString":"%s"}]}]},"error":null}' "$*" "$(printf %s "$request" | tr -d '"')")sh");
  // The expected identifier shows the program receives --device-root and the root as its
  // arguments. tr strips the quotes from the request so the script's display text can sit inside a
  // JSON string, and the result shows the request arrived as one compact JSON line on standard
  // input.
  auto answer = askForOptions({.program = path, .deviceRoot = "/tmp/root"}, kTeaOptions);
  ASSERT_TRUE(answer) << answer.error().description;
  ASSERT_TRUE(answer->collection);
  auto items = answer->collection->allItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].identifier(), "--device-root /tmp/root");
  EXPECT_EQ(items[0].displayString(), "{intent:TeaIntent,request:provideTeaOptionsCollection}");
}

TEST_F(OptionsAskingTest, APluginThatFailsOrLeavesTheProtocolGivesNoAnswer) {
  struct Case {
    const char* name;
    std::string body;
    std::string description;  // a part of the description
  };
  // A control character in a refusal is reported escaped and quoted. exec makes sleep replace the
  // shell, so killing the plug-in ends the only process. Two concatenated objects count as not
  // JSON, and valid JSON without a collection is outside the protocol.
  const Case cases[] = {
      {"refuses", R"(echo '{"error":"bad \u0007 request"}'; exit 2)",
       "ended with status 2: 'bad \\x07 request'"},
      {"crashes", "exit 1", "ended with status 1"},
      {"hangs", "exec sleep 30", "gave no answer within 300 ms; killed"},
      {"chats", "echo hello", "answered something that is not JSON"},
      {"two answers", R"(echo '{"collection":null}{"collection":null}')",
       "answered something that is not JSON"},
      {"strays", R"(echo '{"items":[]}')", "answered outside the protocol: the answer has no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the plug-in that never answers meets the short time-out; the others get patience.
    const std::chrono::milliseconds timeout =
        std::string_view(c.name) == "hangs" ? 300ms : ombri::test::kPatience;
    auto answer = askForOptions({.program = plugin(c.body), .deviceRoot = {}, .timeout = timeout},
                                kTeaOptions);
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().description.find(c.description), std::string::npos)
        << answer.error().description;
  }
}

}  // namespace
}  // namespace platform::intents
