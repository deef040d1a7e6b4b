/*
 * Runs askPlugin against small shell-script plug-ins written by writeScript into a
 * TemporaryDirectory and checks what it sends and what it returns. askPlugin starts the program,
 * passes an optional device root on its command line, and writes the JSON request to the program's
 * input, ending as the RequestEnding says. It then parses the program's output as a JSON answer.
 * Each way the exchange can fail is reported as a ProtocolError whose Kind and description the
 * tests check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/plugin/PluginAsking.h"
#include "tests/support/Patience.h"
#include "tests/support/ShellScript.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::plugin {
namespace {

using nlohmann::json;
using Kind = ProtocolError::Kind;
using ombri::test::TemporaryDirectory;

using ombri::test::writeScript;

TEST(PluginAsking, HandsOverTheRequestAndTheDeviceRootAndReadsTheAnswer) {
  TemporaryDirectory folder;
  // Echoes its arguments and the request it read back as JSON.
  auto echo =
      writeScript(folder.path(), "echo",
                  R"(read -r line; printf '{"arguments":"%s","request":%s}\n' "$*" "$line")");
  // The root folder is never created. The expected arguments show it is passed as --device-root
  // followed by the path.
  auto answer = askPlugin({.program = echo, .deviceRoot = folder.path() / "root"},
                          json{{"request", "widgets"}}, RequestEnding::lineBreak);
  ASSERT_TRUE(answer) << answer.error().description;
  EXPECT_EQ((*answer)["arguments"], "--device-root " + (folder.path() / "root").string());
  // read -r takes only the first line, so the request must arrive as one line of JSON for the
  // echoed object to parse back equal.
  EXPECT_EQ((*answer)["request"], json({{"request", "widgets"}}));
}

TEST(PluginAsking, SendsTheRequestBytesEachProtocolHasAlwaysSent) {
  TemporaryDirectory folder;
  // Answers with the bytes it read, in hexadecimal.
  auto dump = writeScript(folder.path(), "dump",
                          R"sh(printf '{"input":"%s"}' "$(od -An -tx1 | tr -d ' \n')")sh");
  struct Case {
    RequestEnding ending;
    const char* bytes;  // {"request":"widgets"}, then a line break or nothing
  };
  const Case cases[] = {
      {RequestEnding::lineBreak, "7b2272657175657374223a2277696467657473227d0a"},
      {RequestEnding::endOfInput, "7b2272657175657374223a2277696467657473227d"},
  };
  // od reads until its input ends, so both cases finishing also shows that askPlugin closes the
  // plug-in's input after the request.
  for (const Case& c : cases) {
    auto answer = askPlugin({.program = dump, .deviceRoot = std::nullopt},
                            json{{"request", "widgets"}}, c.ending);
    ASSERT_TRUE(answer) << answer.error().description;
    EXPECT_EQ((*answer)["input"], c.bytes);
  }
}

TEST(PluginAsking, EachWayOfFailingHasItsKind) {
  TemporaryDirectory folder;
  struct Case {
    const char* name;
    std::string body;
    Kind kind;
    const char* mentions;
  };
  // Exit status 2 counts as a refusal, with the reason taken from the error field or reported as
  // no reason given. Status 1 is a failure even though the output is valid JSON. Closing the
  // output does not end the wait, so the time-out still applies. The flood is far beyond the
  // 1000-byte answer limit below.
  const Case cases[] = {
      {"refuses", R"(echo '{"error":"no such kind"}'; exit 2)", Kind::refused, "no such kind"},
      {"refusesSilently", "exit 2", Kind::refused, "no reason given"},
      {"crashes", "echo '{}'; exit 1", Kind::failed, "ended with status 1"},
      {"killsItself", "kill -9 $$", Kind::failed, "signal 9"},
      {"babbles", "echo 'hello there'", Kind::malformed, "not JSON"},
      {"hangs", "exec sleep 30", Kind::timedOut, "no answer within 300 ms"},
      {"closesAndHangs", "exec >&-; exec sleep 30", Kind::timedOut, "no answer"},
      {"floods", "head -c 2000000 /dev/zero", Kind::failed, "more than 1000 bytes"},
      {"ignoresInput", "exec 0<&-; echo '{\"ok\":true}'", Kind::malformed, ""},
  };
  for (const Case& c : cases) {
    auto program = writeScript(folder.path(), c.name, c.body);
    // Only the plug-ins that never answer meet the short time-out; the others get patience.
    const std::chrono::milliseconds timeout =
        c.kind == Kind::timedOut ? std::chrono::milliseconds(300) : ombri::test::kPatience;
    auto answer = askPlugin({.program = program,
                             .deviceRoot = std::nullopt,
                             .timeout = timeout,
                             .maximumAnswerBytes = 1000},
                            json{{"request", "widgets"}}, RequestEnding::lineBreak);
    // This script closes its input before answering, so writing the request can meet a closed
    // pipe, and the call must still succeed. The Kind and empty mention in its case are never
    // checked.
    if (std::string(c.name) == "ignoresInput") {
      EXPECT_TRUE(answer) << "a plug-in that does not read its request still answers";
      continue;
    }
    ASSERT_FALSE(answer) << c.name;
    EXPECT_EQ(answer.error().kind, c.kind) << c.name << ": " << answer.error().description;
    // An empty mention would match any description.
    EXPECT_NE(answer.error().description.find(c.mentions), std::string::npos)
        << c.name << ": " << answer.error().description;
  }
}

// No time-out is given here, so whatever default askPlugin has applies.
TEST(PluginAsking, AMissingProgramCannotStart) {
  auto answer = askPlugin({.program = "/nonexistent/plug-in", .deviceRoot = std::nullopt},
                          json::object(), RequestEnding::lineBreak);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, Kind::couldNotStart);
}

}  // namespace
}  // namespace platform::plugin
