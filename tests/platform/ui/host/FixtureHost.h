// Serves one window for a browser test's fixture program: prints the page's address on standard
// output, then serves until standard input ends (the test closes it to stop the program).
#pragma once

#include "platform/ui/Window.h"
#include "platform/ui/host/BrowserHost.h"

namespace platform::ui::test {

// Runs the bound main queue until standard input ends; 1 when the host cannot start, else 0.
int serveUntilInputEnds(Window& window, host::BrowserHostOptions options);

}  // namespace platform::ui::test
