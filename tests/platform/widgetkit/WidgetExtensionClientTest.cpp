#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/widgetkit/WidgetExtensionClient.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::widgetkit {
namespace {

using ombri::test::TemporaryDirectory;
using plugin::ProtocolError;
using Kind = ProtocolError::Kind;

// A fake plug-in: a shell script with the given body.
std::filesystem::path writeScript(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& body) {
  std::filesystem::path path = folder / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0700);
  return path;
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
  EXPECT_NE(timeline.error().description.find("\"policy\""), std::string::npos);
}

}  // namespace
}  // namespace platform::widgetkit
