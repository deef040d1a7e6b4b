/*
 * Serves a window until the test closes standard input. It starts the host and prints its address.
 * A watcher thread reads standard input to its end and then stops the main queue, which ends the
 * run; the host is stopped after that. A host that cannot start is logged and returns 1.
 */
#include "tests/platform/ui/host/FixtureHost.h"

#include <iostream>
#include <string>
#include <thread>

#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"

namespace platform::ui::test {

int serveUntilInputEnds(Window& window, host::BrowserHostOptions options) {
  auto& mainQueue = dispatch::MainQueue::shared();
  host::BrowserHost host(window, std::move(options));
  if (auto started = host.start(); !started) {
    log::write(started.error());
    return 1;
  }
  std::cout << host.address() << std::endl;
  std::thread inputWatcher([&mainQueue] {
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    mainQueue.stop();
  });
  mainQueue.run();
  host.stop();
  inputWatcher.join();
  return 0;
}

}  // namespace platform::ui::test
