/*
 * Runs runPlugin against shell scripts that the fixture writes into a fresh folder, and checks
 * each result or PluginFailureKind. runPlugin starts a program with arguments and input. It
 * collects standard output, error output and exit status, or it reports a time-out, oversized
 * output, a death by signal, or a failure to start. A time-out must kill the program's whole
 * process group, not just the program.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process/PluginProcess.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::process {
namespace {

using namespace std::chrono_literals;

// Plug-ins as small shell scripts in a fresh folder.
class PluginProcessTest : public ::testing::Test {
 protected:
  // Writing the same name again replaces the file, so the failure cases can all reuse the name
  // plugin. owner_all makes the script executable.
  std::filesystem::path script(const std::string& name, const std::string& body) {
    auto path = folder_.path() / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  ombri::test::TemporaryDirectory folder_;
};

TEST_F(PluginProcessTest, GivesTheAnswerTheErrorOutputAndTheExitStatus) {
  // Error output is kept apart from output. A non-zero exit such as 3 is still a successful run
  // whose status is reported.
  auto echo = script("echo", R"(echo "args: $*" >&2; cat; exit 3)");
  auto ran =
      runPlugin({.program = echo, .arguments = {"--device-root", "/r"}, .input = "{\"a\":1}"});
  ASSERT_TRUE(ran) << ran.error().description;
  EXPECT_EQ(ran->exitStatus, 3);
  EXPECT_EQ(ran->output, "{\"a\":1}");
  EXPECT_EQ(ran->errorOutput, "args: --device-root /r\n");
}

TEST_F(PluginProcessTest, AProgramThatLeavesItsInputUnreadStillCounts) {
  // More than a pipe holds, so the write meets a closed pipe.
  auto quick = script("quick", "echo done");
  auto ran = runPlugin({.program = quick, .input = std::string(4 * 1024 * 1024, 'x')});
  ASSERT_TRUE(ran) << ran.error().description;
  EXPECT_EQ(ran->exitStatus, 0);
  EXPECT_EQ(ran->output, "done\n");
}

TEST_F(PluginProcessTest, FailuresSayWhatWentWrong) {
  struct Case {
    const char* name;
    std::string body;
    PluginFailureKind kind;
  };
  // The partial line in hangs shows that output already received does not save a run that never
  // ends.
  const Case cases[] = {
      {"hangs", "echo partial; exec sleep 30", PluginFailureKind::timedOut},
      // The program ends at once, but what it started holds its output open.
      {"leaves a child", "sleep 30 & echo started", PluginFailureKind::timedOut},
      {"floods", "head -c 2000000 /dev/zero", PluginFailureKind::outputTooLarge},
      {"crashes", "kill -SEGV $$", PluginFailureKind::killedBySignal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the plug-ins that never end meet the short time-out; the others get patience.
    const std::chrono::milliseconds timeout =
        c.kind == PluginFailureKind::timedOut ? 300ms : ombri::test::kPatience;
    auto ran = runPlugin(
        {.program = script("plugin", c.body), .timeout = timeout, .maxOutputBytes = 1024 * 1024});
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().kind, c.kind);
    // The script's path ends in plugin, so this passes whenever the description includes that
    // path.
    EXPECT_NE(ran.error().description.find("plugin"), std::string::npos) << ran.error().description;
  }
}

TEST_F(PluginProcessTest, ATimeOutKillsTheWholeProcessGroup) {
  auto pidFile = folder_.path() / "child.pid";
  // $! is the background sleep's pid. It is written to the file before the shell waits, so both
  // processes are alive when the 300 ms time-out strikes.
  auto program = script("spawner", "sleep 30 & echo $! > '" + pidFile.string() + "'; wait");
  auto ran = runPlugin({.program = program, .timeout = 300ms});
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().kind, PluginFailureKind::timedOut);
  pid_t child = 0;
  std::ifstream(pidFile) >> child;
  ASSERT_GT(child, 0);
  // Killed: gone, or a zombie until init reaps it, within moments of the kill.
  auto gone = [child] {
    if (::kill(child, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return state == "Z";
  };
  // Polls for up to five seconds, yielding between checks.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!gone() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(gone());
}

TEST_F(PluginProcessTest, AMissingProgramCannotStart) {
  // The file does not exist, so the run fails as cannotStart rather than as a failed run.
  auto ran = runPlugin({.program = folder_.path() / "absent"});
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().kind, PluginFailureKind::cannotStart);
}

}  // namespace
}  // namespace platform::process
