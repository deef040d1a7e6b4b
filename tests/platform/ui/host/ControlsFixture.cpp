// The controls demo served by the browser host for the browser tests: prints the address to
// open on standard output, then serves until standard input ends.
#include "platform/dispatch/MainQueue.h"
#include "tests/platform/ui/host/ControlsDemo.h"
#include "tests/platform/ui/host/FixtureHost.h"

int main() {
  using platform::ui::demo::ControlsDemo;
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  platform::ui::demo::ControlsDemoState state;
  platform::ui::Window window([&state] { return std::make_unique<ControlsDemo>(state); });
  int status = platform::ui::test::serveUntilInputEnds(
      window,
      {.port = 0, .title = "Controls demo", .picturesDirectory = {}, .imageDownloader = nullptr});
  mainQueue.shutDown();
  return status;
}
