// OmbriRecipes: the app, served to a browser on 127.0.0.1 (see OmbriRecipesApp.h).
//
//   OmbriRecipes [--device-root DIR] [--port N]   run; prints "OmbriRecipes: ADDRESS" first
//   OmbriRecipes --open-url URL                   hand URL to the app running on DIR
//   OmbriRecipes --register-url-scheme            let the desktop open ombrirecipes: links
//
// One app runs per device root: a second start says where the first one is and exits with
// status 1, changing nothing. An --open-url that is not an ombrirecipes: link exits with
// status 2. Standard output carries only the address line; log lines go to standard error.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/program/AppEndpoint.h"
#include "app/program/OmbriRecipesApp.h"
#include "app/program/OpenURLForwarding.h"
#include "app/program/URLSchemeRegistration.h"
#include "core/CustomRecipesObserver.h"
#include "platform/base/AsciiText.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/StopSignals.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/files/Locations.h"
#include "platform/files/LockFile.h"
#include "platform/files/PrivateFiles.h"
#include "platform/log/Log.h"
#include "platform/ui/host/BrowserHost.h"
#include "platform/url/Url.h"

namespace {

using platform::dispatch::MainQueue;
using platform::dispatch::ThreadPool;

constexpr std::string_view kApplicationName = "OmbriRecipes";
// In the app's own folder of the device root; held by the running app, never removed.
constexpr std::string_view kLockFileName = "lock";

constexpr int kStatusFailure = 1;
constexpr int kStatusBadLink = 2;

struct CommandLine {
  std::string deviceRoot;
  int port = 0;
  std::string openURL;
  bool registerURLScheme = false;
};

int fail(const std::string& message, int status = kStatusFailure) {
  std::cerr << kApplicationName << ": " << message << '\n';
  return status;
}

// Only the app's own links are handed on; schemes compare without regard to case.
bool isAppLink(std::string_view text) {
  auto url = platform::url::Url::parse(text);
  return url && platform::equalsIgnoringAsciiCase(url->scheme(), ombri::kURLScheme);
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
       .picturesDirectory = ombri::CustomRecipesObserver::imagesDirectoryURL().value_or(""),
       .imageDownloader = nullptr,
       // Picked photos and imported files arrive here, in the app's own temporary folder.
       .uploadsDirectory = platform::files::temporaryDirectory() / "Uploads"});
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

// One app per device root: the lock is held for the app's whole life and taken before the
// window, the stores or the endpoint file are touched.
platform::Expected<platform::files::LockFile, platform::files::FileError> holdDeviceRoot() {
  auto directory = platform::files::applicationDirectory();
  if (!directory) {
    return platform::Unexpected(platform::files::FileError{
        std::make_error_code(std::errc::io_error),
        "cannot create the app's folder under " + platform::files::deviceRoot().string()});
  }
  return platform::files::LockFile::acquire(*directory / kLockFileName);
}

// Says how to reach the app that holds the device root, from its endpoint file when it can.
int refuseToStart(const platform::files::FileError& error) {
  if (!platform::files::LockFile::isHeldElsewhere(error)) return fail(error.description);
  std::string root = platform::files::deviceRoot().string();
  auto running = ombri::readAppEndpoint(ombri::appEndpointPath());
  if (!running) {
    return fail("another app holds the device root " + root +
                "; stop it first, or start with another --device-root");
  }
  return fail("an app already runs on the device root " + root + "; open " +
              ombri::appAddress(*running) + " to reach it");
}

int runApp(int port) {
  auto deviceRootLock = holdDeviceRoot();
  if (!deviceRootLock) return refuseToStart(deviceRootLock.error());
  MainQueue::shared().bind();
  int status = 0;
  {
    platform::dispatch::StopSignals stopSignals([] { MainQueue::shared().stop(); });
    status = serveUntilStopped(port);
    // Preference writes still queued must reach the disk before the workers go.
    ThreadPool::shared().waitUntilIdle();
    ThreadPool::shared().shutDown();
  }
  MainQueue::shared().shutDown();
  return status;
}

int forwardOpenURL(const std::string& url) {
  if (url.empty()) return fail("--open-url needs a link, and it was empty", kStatusBadLink);
  if (!isAppLink(url)) {
    return fail("--open-url takes " + std::string(ombri::kURLScheme) + ": links such as " +
                    std::string(ombri::kURLScheme) + "://recipe/ID, not " +
                    platform::log::quoted(url),
                kStatusBadLink);
  }
  if (auto sent = ombri::forwardOpenURL(url, ombri::appEndpointPath()); !sent) {
    return fail("cannot open " + platform::log::quoted(url) + ": " + sent.error());
  }
  return 0;
}

int registerURLScheme() {
  auto executable = ombri::executablePath();
  auto dataHome = platform::files::dataHomeFolder();
  if (!executable || !dataHome) return fail("cannot tell where this program or HOME lies");
  // Absolute, as the entry is run from another folder.
  const std::filesystem::path root = platform::files::deviceRoot();
  auto files = ombri::registerURLScheme(*executable, root, *dataHome);
  if (!files) return fail(files.error());
  std::cout << "Registered " << files->desktopEntry.string() << " for " << ombri::kURLScheme
            << ": links on " << root.string() << "\n"
            << "Registered " << files->mimePackage.string() << " for .ombrirecipesdata backups\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::files::restrictNewFilesToOwner();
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
  if (openURL->count() > 0) return forwardOpenURL(options.openURL);
  return runApp(options.port);
}
