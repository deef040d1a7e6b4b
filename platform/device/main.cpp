// ombri-device: the stand-in for the phone's home screen, served to a browser on 127.0.0.1 as
// the app is. It hosts the widgets of the widget plug-in, edits their configuration with the
// options of the intents plug-in, and delivers taps on a widget to the app.
//
//   ombri-device [--device-root DIR] [--port N] [--widget-extension P] [--intents-extension P]
//                [--app P]          run; prints "ombri-device: ADDRESS" first
//
// One device runs per device root. Standard output carries only the address line; log lines
// (the device's and its plug-ins') go to standard error.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "platform/device/DeviceShell.h"
#include "platform/device/HomeScreenView.h"
#include "platform/device/WidgetStore.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/dispatch/StopSignals.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/files/Locations.h"
#include "platform/files/LockFile.h"
#include "platform/files/PrivateFiles.h"
#include "platform/ui/Window.h"
#include "platform/ui/host/BrowserHost.h"

namespace {

namespace fs = std::filesystem;
using platform::dispatch::MainQueue;
using platform::dispatch::ThreadPool;

constexpr std::string_view kProgramName = "ombri-device";
// The app this device hosts widgets for: its links' scheme and its programs' names.
constexpr std::string_view kAppURLScheme = "ombrirecipes";
constexpr std::string_view kAppProgram = "OmbriRecipes";
constexpr std::string_view kWidgetExtensionProgram = "OmbriRecipesWidgetExtension";
constexpr std::string_view kIntentsExtensionProgram = "OmbriRecipesIntents";
// The configurable widget's intent and the parameter its editor offers.
constexpr std::string_view kConfigurationIntent = "SelectRecipeIntent";
constexpr std::string_view kConfigurationParameter = "RecipeExt";
// How often due timelines, reload requests and entry dates are looked at.
constexpr double kTickSeconds = 1.0;
constexpr int kStatusFailure = 1;

struct CommandLine {
  std::string deviceRoot;
  int port = 0;
  std::string widgetExtension, intentsExtension, app;
};

int fail(const std::string& message) {
  std::cerr << kProgramName << ": " << message << '\n';
  return kStatusFailure;
}

// A program named on the command line, else the first of the build tree's places for it beside
// this program's own folder (build/<preset>/platform/device/ombri-device).
fs::path locate(const std::string& given, std::string_view name) {
  if (!given.empty()) return fs::absolute(given);
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  fs::path tree = self.parent_path().parent_path().parent_path();
  for (const char* folder : {"app", "widgets", "intents", "extensions/intents",
                             "extensions/widgets", "extensions", "platform/device"}) {
    fs::path candidate = tree / folder / name;
    if (fs::exists(candidate, error)) return candidate;
  }
  return self.parent_path() / name;
}

int serveUntilStopped(const CommandLine& options) {
  const fs::path root = platform::files::deviceRoot();
  auto device = platform::files::deviceDirectory();
  if (!device) return fail("cannot create the device's folder under " + root.string());
  platform::device::WidgetStore store(*device / "Widgets.sqlite");
  platform::device::DeviceShell shell(
      {.deviceRoot = root,
       .widgetExtension = locate(options.widgetExtension, kWidgetExtensionProgram),
       .intentsExtension = locate(options.intentsExtension, kIntentsExtensionProgram),
       .app = locate(options.app, kAppProgram),
       .urlScheme = std::string(kAppURLScheme),
       .configurationIntent = std::string(kConfigurationIntent),
       .configurationParameter = std::string(kConfigurationParameter)},
      store);
  platform::ui::Window window(
      [&shell] { return std::make_unique<platform::device::HomeScreenView>(shell); });
  shell.onChange([&window] { window.setNeedsRender(); });
  platform::ui::host::BrowserHost host(
      window, {.port = options.port, .title = "Home Screen", .picturesDirectory = {}});
  if (auto started = host.start(); !started) return fail(started.error());
  std::cout << kProgramName << ": " << host.address() << std::endl;
  shell.start();
  platform::dispatch::RepeatingTimer ticks;
  ticks.start(kTickSeconds, [&shell] { shell.tick(); });
  MainQueue::shared().run();
  ticks.invalidate();
  host.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::files::restrictNewFilesToOwner();
  CLI::App cli{"ombri-device: a home screen with the Ombri Recipes widgets, shown in a browser."};
  CommandLine options;
  cli.add_option("--device-root", options.deviceRoot,
                 "folder holding everything the programs store (default: $OMBRI_DEVICE_ROOT, "
                 "else $XDG_DATA_HOME/ombri-recipes)");
  cli.add_option("--port", options.port, "loopback port of the page (default: a free one)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--widget-extension", options.widgetExtension, "the widget plug-in program");
  cli.add_option("--intents-extension", options.intentsExtension, "the intents plug-in program");
  cli.add_option("--app", options.app, "the app program that taps open");
  CLI11_PARSE(cli, argc, argv);

  platform::files::configure(
      {.deviceRoot = options.deviceRoot, .applicationName = std::string(kProgramName)});
  auto device = platform::files::deviceDirectory();
  if (!device) return fail("cannot create the device's folder");
  auto lock = platform::files::LockFile::acquire(*device / "lock");
  if (!lock) {
    return fail(platform::files::LockFile::isHeldElsewhere(lock.error())
                    ? "another device runs on " + platform::files::deviceRoot().string()
                    : lock.error().description);
  }
  platform::dispatch::StopSignals stopSignals([] { MainQueue::shared().stop(); });
  MainQueue::shared().bind();
  int status = serveUntilStopped(options);
  ThreadPool::shared().waitUntilIdle();
  ThreadPool::shared().shutDown();
  MainQueue::shared().shutDown();
  return status;
}
