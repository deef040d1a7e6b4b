// The app writes the shared preferences while plug-in processes read them: these tests run a
// second process on the same file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/defaults/Defaults.h"
#include "tests/platform/defaults/ValueText.h"
#include "tests/support/TemporaryDeviceRoot.h"

// The POSIX environment block, handed unchanged to the spawned probe.
extern char** environ;

namespace platform::defaults {
namespace {

using files::testing::TemporaryDeviceRoot;

// One run of the probe process; its standard output is kept.
class Probe {
 public:
  // Spawns the probe binary with its own path as argv[0], its standard output going to a pipe that
  // this process reads.
  explicit Probe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), DEFAULTS_PROBE_PATH);
    std::vector<char*> argv;
    // argv points into the strings held by arguments, which stay alive until the constructor ends,
    // past the posix_spawn call.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // The parent has closed its write end, so once the child exits, the read loop in finish sees
    // end of file instead of blocking.
    output_ = pipe[0];
  }

  // A check that does not block; once the child has ended, waitpid stores its status, and finish
  // reuses it instead of waiting again.
  bool running() { return ::waitpid(pid_, &status_, WNOHANG) == 0; }

  // Waits for the end; the exit code, with the output read meanwhile.
  int finish(std::string* output = nullptr) {
    std::string text;
    char buffer[4096];
    // Reads to end of file before reaping, so a child that writes more than the pipe can hold is
    // not left blocked.
    for (ssize_t count; (count = ::read(output_, buffer, sizeof buffer)) > 0;)
      text.append(buffer, count);
    ::close(output_);
    // status_ still at -1 means no waitpid has collected the child yet.
    if (status_ == -1) ::waitpid(pid_, &status_, 0);
    if (output) *output = text;
    // A child that did not exit normally, for example one killed by a signal, counts as -1.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  int output_ = -1;
};

TEST(DefaultsAcrossProcesses, AnotherProcessReadsEveryValueOnceSetReturns) {
  TemporaryDeviceRoot root;
  auto store = Defaults::suite("group.com.example.shared");
  // The probe prints bytes as lowercase hex, so these four bytes come back as 504b0304.
  ASSERT_TRUE(store->set("RecipesExcel", Bytes{"PK\x03\x04"}));
  ASSERT_TRUE(
      store->set("CUSTOM_RECIPES_DEFAULTS_KEY", Value::Array{Value::Dictionary{{"id", "A1"}}}));
  ASSERT_TRUE(store->set("removed", 1));
  // The key is set and then removed, so the dump must not list it.
  ASSERT_TRUE(store->remove("removed"));

  std::string output;
  ASSERT_EQ(Probe({"dump", store->file().string()}).finish(&output), 0);
  // Keys come out in key order, not the order they were set, one per line, with nested values
  // written out with their kinds.
  EXPECT_EQ(output,
            "CUSTOM_RECIPES_DEFAULTS_KEY => [{id=text:A1,},]\n"
            "RecipesExcel => bytes:504b0304\n");
}

TEST(DefaultsAcrossProcesses, AReaderNeverSeesAValueHalfWritten) {
  TemporaryDeviceRoot root;
  auto store = Defaults::suite("group.com.example.shared");
  auto writeVersion = [&](int version) {
    // Each version fills 256 KiB with one letter chosen by version mod 26; version 27, for
    // example, gives all 'b'.
    std::string blob(256 * 1024, static_cast<char>('a' + version % 26));
    // Both values carry the version, written by two separate set calls.
    return store->set("blob", Bytes{std::move(blob)}) &&
           store->set("pair", Value::Dictionary{{"a", version}, {"b", version}});
  };
  ASSERT_TRUE(writeVersion(0));
  // The reader starts only after version 0 exists, so the keys are always present when it reads.
  Probe reader({"watch", store->file().string(), "400"});
  // Writes until the reader is done, so its reads and these writes overlap.
  int version = 1;
  for (; version < 5000 && reader.running(); ++version) ASSERT_TRUE(writeVersion(version));
  // More than two versions mean at least two writes happened while the reader was still running.
  EXPECT_GT(version, 2) << "the writes did not overlap the reads";
  EXPECT_EQ(reader.finish(), 0) << "the reader saw a torn value or an error";
}

TEST(DefaultsAcrossProcesses, UpdatesFromTwoProcessesAreNeverLost) {
  TemporaryDeviceRoot root;
  auto store = Defaults::suite("group.com.example.shared");
  constexpr int kEach = 100;
  // The other process increments the same key kEach times while this process does the same.
  Probe other({"increment", store->file().string(), "count", std::to_string(kEach)});
  for (int time = 0; time < kEach; ++time) {
    // update hands the function the current value; a missing or non-integer value counts as zero.
    ASSERT_TRUE(store->update("count", [](std::optional<Value> current) {
      const auto* count = current ? current->as<std::int64_t>() : nullptr;
      return std::optional<Value>((count ? *count : 0) + 1);
    }));
  }
  ASSERT_EQ(other.finish(), 0);
  // The total reaches 200 only if no increment from either process was overwritten.
  EXPECT_EQ(store->object("count"), Value(2 * kEach));
}

}  // namespace
}  // namespace platform::defaults
