// OmbriRecipes: the app, served to a browser on 127.0.0.1 (see OmbriRecipesApp.h).
//
//   OmbriRecipes [--device-root DIR] [--port N]   run; prints "OmbriRecipes: ADDRESS" first
//   OmbriRecipes --open-url URL                   hand URL to the app running on DIR
//   OmbriRecipes --register-url-scheme            let the desktop open ombrirecipes: links
//
// Standard output carries only the address line; log lines go to standard error.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "app/AppEndpoint.h"
#include "app/OmbriRecipesApp.h"
#include "app/OpenURLForwarding.h"
#include "app/StopSignals.h"
#include "app/URLSchemeRegistration.h"
#include "core/CustomRecipesObserver.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/log/Log.h"
#include "platform/ui/host/BrowserHost.h"

namespace {

using platform::dispatch::MainQueue;
using platform::dispatch::ThreadPool;

constexpr std::string_view kApplicationName = "OmbriRecipes";

struct CommandLine {
  std::string deviceRoot;
  int port = 0;
  std::string openURL;
  bool registerURLScheme = false;
};

int fail(const std::string& message) {
  std::cerr << kApplicationName << ": " << message << '\n';
  return 1;
}

void publishEndpoint(const ombri::AppEndpoint& endpoint) {
  if (auto written = ombri::writeAppEndpoint(endpoint, ombri::appEndpointPath()); !written) {
    platform::log::write("Links from outside cannot reach the app: " + written.error());
  }
}

// Serves the window until a stop signal; the address line is the first output.
int serveUntilStopped(int port) {
  ombri::OmbriRecipesApp app;
  platform::ui::host::BrowserHost host(
      app.window(),
      {.port = port,
       .title = "Ombri Recipes",
       .picturesDirectory = ombri::CustomRecipesObserver::imagesDirectoryURL().value_or("")});
  host.setOpenURLHandler(&ombri::OmbriRecipesApp::openURL);
  if (auto started = host.start(); !started) return fail(started.error());
  // The endpoint comes first, so that whoever has read the address line can send links.
  auto endpoint = ombri::appEndpointFromAddress(host.address());
  if (endpoint) publishEndpoint(*endpoint);
  std::cout << kApplicationName << ": " << host.address() << std::endl;
  MainQueue::shared().run();
  host.stop();
  if (endpoint) ombri::removeAppEndpoint(*endpoint, ombri::appEndpointPath());
  return 0;
}

int runApp(int port) {
  MainQueue::shared().bind();
  int status = 0;
  {
    ombri::StopSignals stopSignals([] { MainQueue::shared().stop(); });
    status = serveUntilStopped(port);
    // Preference writes still queued must reach the disk before the workers go.
    ThreadPool::shared().waitUntilIdle();
    ThreadPool::shared().shutDown();
  }
  MainQueue::shared().shutDown();
  return status;
}

int forwardOpenURL(const std::string& url) {
  if (auto sent = ombri::forwardOpenURL(url, ombri::appEndpointPath()); !sent) {
    return fail("cannot open " + url + ": " + sent.error());
  }
  return 0;
}

int registerURLScheme() {
  auto executable = ombri::executablePath();
  auto folder = ombri::applicationsFolder();
  if (!executable || !folder) return fail("cannot tell where this program or HOME lies");
  auto entry = ombri::registerURLScheme(*executable, *folder);
  if (!entry) return fail(entry.error());
  std::cout << "Registered " << entry->string() << " for " << ombri::kURLScheme << ": links\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Ombri Recipes: a recipe catalogue for GR cameras, shown in a browser."};
  CommandLine options;
  cli.add_option("--device-root", options.deviceRoot,
                 "folder holding everything the app stores (default: $OMBRI_DEVICE_ROOT, "
                 "else $XDG_DATA_HOME/ombri-recipes)");
  cli.add_option("--port", options.port, "loopback port of the window (default: a free one)")
      ->check(CLI::Range(0, 65535));
  auto* openURL = cli.add_option("--open-url", options.openURL,
                                 "hand URL to the app running on the device root, then exit");
  cli.add_flag("--register-url-scheme", options.registerURLScheme,
               "install the desktop entry that opens ombrirecipes: links, then exit")
      ->excludes(openURL);
  CLI11_PARSE(cli, argc, argv);

  platform::files::configure(
      {.deviceRoot = options.deviceRoot, .applicationName = std::string(kApplicationName)});
  if (options.registerURLScheme) return registerURLScheme();
  if (!options.openURL.empty()) return forwardOpenURL(options.openURL);
  return runApp(options.port);
}
