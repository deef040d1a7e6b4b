/*
 * Runs WidgetExtensionClient against a shell script that answers a timeline request with the
 * unknown policy type "soon". It expects the answer to be rejected as malformed, with the "policy"
 * member named in the description.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/widgetkit/WidgetExtensionClient.h"
#include "tests/support/ShellScript.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::widgetkit {
namespace {

using ombri::test::TemporaryDirectory;
using plugin::ProtocolError;
using Kind = ProtocolError::Kind;

using ombri::test::writeScript;

TEST(WidgetExtensionClient, RefusesAnAnswerOutsideTheProtocol) {
  TemporaryDirectory folder;
  auto program =
      writeScript(folder.path(), "wrong", R"(echo '{"entries":[],"policy":{"type":"soon"}}')");
  // Without a device root the script gets no arguments, so its fixed output is the only thing
  // under test.
  WidgetExtensionClient client({.program = program, .deviceRoot = std::nullopt});
  auto timeline = client.timeline(
      {.type = EntryRequestType::timeline, .kind = "k", .context = {}, .configuration = {}});
  ASSERT_FALSE(timeline);
  EXPECT_EQ(timeline.error().kind, Kind::malformed);
  EXPECT_NE(timeline.error().description.find("\"policy\""), std::string::npos);
}

}  // namespace
}  // namespace platform::widgetkit
