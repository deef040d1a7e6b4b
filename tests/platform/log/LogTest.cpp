/*
 * Checks that a ScopedLogCapture collects written lines in order, and that an inner capture takes
 * the lines written while it lives, which keeps them from the outer one.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"

namespace platform::log {
namespace {

TEST(Log, CaptureReceivesLinesInOrderAndNestedCaptureTakesOver) {
  ScopedLogCapture outer;
  write("first");
  {
    ScopedLogCapture inner;
    write("second");
    EXPECT_EQ(inner.lines(), std::vector<std::string>{"second"});
  }
  write("third");
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"first", "third"}));
  EXPECT_TRUE(outer.contains("third"));
  EXPECT_FALSE(outer.contains("second"));
}

}  // namespace
}  // namespace platform::log
