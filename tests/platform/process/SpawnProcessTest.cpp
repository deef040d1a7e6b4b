#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <sstream>
#include <string>

#include "platform/process/SpawnProcess.h"

namespace platform::process {
namespace {

// Everything a pipe's reading end gives until the writers are gone.
std::string readAll(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

TEST(SpawnProcess, AChildHoldsOnlyItsStandardStreams) {
  // Opened without close-on-exec, as a careless library would: the child must not get it.
  const int stray = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  auto pid = spawnProcess({.program = "/bin/ls",
                           .arguments = {"/proc/self/fd"},
                           .input = ChildStream::nullDevice(),
                           .output = ChildStream::from(ends[1])});
  ::close(ends[1]);
  ::close(stray);
  ASSERT_TRUE(pid) << pid.error();
  std::istringstream listing(readAll(ends[0]));
  ::close(ends[0]);
  EXPECT_EQ(waitForExit(*pid), 0);

  std::set<std::string> descriptors;
  for (std::string name; listing >> name;) descriptors.insert(name);
  // 3 is the listing's own descriptor of /proc/self/fd.
  EXPECT_EQ(descriptors, (std::set<std::string>{"0", "1", "2", "3"}));
}

}  // namespace
}  // namespace platform::process
