// The controls demo served by the browser host for the browser tests: prints the address to
// open on standard output, then serves until standard input ends.
#include <iostream>
#include <string>
#include <thread>

#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"
#include "platform/ui/host/BrowserHost.h"
#include "tests/platform/ui/host/ControlsDemo.h"

int main() {
  using platform::ui::demo::ControlsDemo;
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  platform::ui::demo::ControlsDemoState state;
  platform::ui::Window window([&state] { return std::make_unique<ControlsDemo>(state); });
  platform::ui::host::BrowserHost host(
      window,
      {.port = 0, .title = "Controls demo", .picturesDirectory = {}, .imageDownloader = nullptr});
  if (auto started = host.start(); !started) {
    platform::log::write(started.error());
    return 1;
  }
  std::cout << host.address() << std::endl;
  std::thread stdinWatcher([&mainQueue] {
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    mainQueue.stop();
  });
  mainQueue.run();
  host.stop();
  stdinWatcher.join();
  mainQueue.shutDown();
  return 0;
}
