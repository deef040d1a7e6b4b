/*
 * Runs shell scripts written into a temporary directory as plug-ins through runPlugin and checks
 * what crosses the process boundary: the "--device-root" argument, the JSON request read on
 * standard input, the answer parsed from standard output, and the error kind chosen for each way a
 * run can fail. It also drives WidgetExtensionClient against a script whose timeline answer breaks
 * the protocol. Finally it feeds answerWidgetRequest through string streams with FixedHandler,
 * whose fixed results let each expected answer be written out as literal JSON.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/widgetkit/PluginProcess.h"
#include "platform/widgetkit/ProtocolCoding.h"
#include "platform/widgetkit/WidgetExtensionClient.h"
#include "platform/widgetkit/WidgetExtensionMain.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::widgetkit {
namespace {

using nlohmann::json;
using Kind = ProtocolError::Kind;
using ombri::test::TemporaryDirectory;

// A fake plug-in: a shell script with the given body.
std::filesystem::path writeScript(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& body) {
  std::filesystem::path path = folder / name;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // chmod makes the file executable and before any test runs it.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0700);
  return path;
}

TEST(PluginProcess, HandsOverTheRequestAndTheDeviceRootAndReadsTheAnswer) {
  TemporaryDirectory folder;
  // Echoes its arguments and the request it read back as JSON.
  auto echo =
      writeScript(folder.path(), "echo",
                  R"(read -r line; printf '{"arguments":"%s","request":%s}\n' "$*" "$line")");
  // The script prints "$*" and the line it read, so the answer shows exactly which arguments
  // runPlugin passed and which request it wrote.
  auto answer = runPlugin({.program = echo, .deviceRoot = folder.path() / "root"},
                          json{{"request", "widgets"}});
  ASSERT_TRUE(answer) << answer.error().description;
  // The device root must arrive as exactly two arguments, the flag and then the path, with nothing
  // else on the command line.
  EXPECT_EQ((*answer)["arguments"], "--device-root " + (folder.path() / "root").string());
  EXPECT_EQ((*answer)["request"], json({{"request", "widgets"}}));
}

TEST(PluginProcess, EachWayOfFailingHasItsKind) {
  TemporaryDirectory folder;
  struct Case {
    const char* name;
    std::string body;
    Kind kind;
    // Text that must occur in the error description; an empty string always matches, because
    // find("") returns 0.
    const char* mentions;
  };
  // Exit status 2 means refused and 1 means failed, and a refusal reason comes from an "error"
  // member printed before exiting. "closesAndHangs" shows that closing standard output does not
  // end the wait while the process is still alive.
  const Case cases[] = {
      {"refuses", R"(echo '{"error":"no such kind"}'; exit 2)", Kind::refused, "no such kind"},
      {"refusesSilently", "exit 2", Kind::refused, "no reason given"},
      {"crashes", "echo '{}'; exit 1", Kind::failed, "exit status 1"},
      {"killsItself", "kill -9 $$", Kind::failed, "signal 9"},
      {"babbles", "echo 'hello there'", Kind::malformed, "not JSON"},
      {"hangs", "exec sleep 30", Kind::timedOut, "no answer within 300 ms"},
      {"closesAndHangs", "exec >&-; exec sleep 30", Kind::timedOut, "no answer"},
      {"floods", "head -c 2000000 /dev/zero", Kind::failed, "more than 1000 bytes"},
      {"ignoresInput", "exec 0<&-; echo '{\"ok\":true}'", Kind::malformed, ""},
  };
  for (const Case& c : cases) {
    auto program = writeScript(folder.path(), c.name, c.body);
    // The 300 ms timeout and the 1000-byte limit are the numbers that the expected descriptions
    // quote; without a device root, no argument is passed.
    auto answer = runPlugin({.program = program,
                             .deviceRoot = std::nullopt,
                             .timeout = std::chrono::milliseconds(300),
                             .maximumAnswerBytes = 1000},
                            json{{"request", "widgets"}});
    // A script that closes its standard input before the request is written must still answer, so
    // for this case only success is checked, not its kind or text.
    if (std::string(c.name) == "ignoresInput") {
      EXPECT_TRUE(answer) << "a plug-in that does not read its request still answers";
      continue;
    }
    ASSERT_FALSE(answer) << c.name;
    EXPECT_EQ(answer.error().kind, c.kind) << c.name << ": " << answer.error().description;
    EXPECT_NE(answer.error().description.find(c.mentions), std::string::npos)
        << c.name << ": " << answer.error().description;
  }
}

TEST(PluginProcess, AMissingProgramCannotStart) {
  auto answer =
      runPlugin({.program = "/nonexistent/plug-in", .deviceRoot = std::nullopt}, json::object());
  ASSERT_FALSE(answer);
  // A path that cannot be executed gives couldNotStart, kept apart from failed, which the table
  // above uses for scripts that did run and then exited badly or were killed.
  EXPECT_EQ(answer.error().kind, Kind::couldNotStart);
}

TEST(WidgetExtensionClient, RefusesAnAnswerOutsideTheProtocol) {
  TemporaryDirectory folder;
  auto program =
      writeScript(folder.path(), "wrong", R"(echo '{"entries":[],"policy":{"type":"soon"}}')");
  WidgetExtensionClient client({.program = program, .deviceRoot = std::nullopt});
  auto timeline = client.timeline(
      {.type = EntryRequestType::timeline, .kind = "k", .context = {}, .configuration = {}});
  ASSERT_FALSE(timeline);
  EXPECT_EQ(timeline.error().kind, Kind::malformed);
  // The policy type "soon" is unknown, so decoding rejects the answer as malformed and the
  // description names the "policy" member.
  EXPECT_NE(timeline.error().description.find("\"policy\""), std::string::npos);
}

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
  // Any kind but "k" is refused with this text, which answerWidgetRequest is expected to pass on
  // verbatim as {"error": ...} with exit status 2.
  Expected<TimelineEntry, std::string> entry(const EntryRequest& request) const override {
    if (request.kind != "k") return Unexpected(std::string("Unknown widget kind"));
    // A default time point is the Unix epoch, which is why the expected snapshot and timeline
    // answers carry "date" 0.0.
    return TimelineEntry::dateOnly({});
  }
  Expected<Timeline, std::string> timeline(const EntryRequest&) const override {
    return Timeline{.entries = {TimelineEntry::dateOnly({})}, .policy = ReloadPolicy::never()};
  }
  Expected<RenderedWidget, std::string> render(const RenderRequest&) const override {
    // The 0xFF byte cannot be written as JSON text, so the render case below expects a refusal
    // with status 2 rather than an answer.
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
  // Empty input, a truncated document and two documents back to back are each refused, so only one
  // complete JSON value is accepted.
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
    // Parsing without exceptions turns unparsable output into a discarded value instead of
    // throwing, so the checks below report a mismatch rather than abort.
    json answer = json::parse(output.str(), nullptr, false);
    // Successes must match exactly. Refusals either match a known error object or, where the text
    // is not fixed, must at least carry a string "error" member.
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
  EXPECT_EQ(answerWidgetRequest(input, output, FixedHandler()), kExitRefused);
  // Spaces alone would also be refused as an empty document, so finding "larger" shows that the
  // size limit was checked before parsing.
  EXPECT_NE(output.str().find("larger"), std::string::npos);
}

}  // namespace
}  // namespace platform::widgetkit
