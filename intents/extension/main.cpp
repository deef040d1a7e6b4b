// OmbriRecipesIntents: the intents plug-in. The device starts it once per request:
//
//   OmbriRecipesIntents [--device-root DIR]
//
// One JSON request on standard input, {"intent": "SelectRecipeIntent", "request":
// "provideRecipeExtOptionsCollection"}; one JSON answer on standard output, {"collection":
// {"sections": [{"title": null, "items": [...]}]}, "error": null}, exit status 0. A request or
// command line it cannot read gets {"error": "why"} and exit status 2. Log lines go to standard
// error. It only reads the shared storage and keeps nothing between runs.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "intents/IntentHandler.h"
#include "intents/SelectRecipeIntent.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/intents/OptionsAnswering.h"
#include "platform/plugin/PluginAnswering.h"

namespace {

using platform::intents::IntentsError;
using platform::intents::OptionsAnswer;
using platform::intents::OptionsRequest;

constexpr const char* kApplicationName = "OmbriRecipesIntents";

platform::Expected<OptionsAnswer, IntentsError> answer(ombri::IntentHandler& extension,
                                                       const OptionsRequest& request) {
  using ombri::SelectRecipeIntent;
  if (request.intent != SelectRecipeIntent::kIntentName) {
    return platform::Unexpected(IntentsError{"unknown intent \"" + request.intent + "\""});
  }
  const OptionsRequest known = OptionsRequest::forParameter(
      SelectRecipeIntent::kIntentName, SelectRecipeIntent::kRecipeExtParameter);
  if (request.request != known.request) {
    return platform::Unexpected(IntentsError{"unknown request \"" + request.request + "\""});
  }
  SelectRecipeIntent intent;
  auto& handling = dynamic_cast<ombri::SelectRecipeIntentHandling&>(extension.handler(intent));
  OptionsAnswer result;
  handling.provideRecipeExtOptionsCollection(intent, [&result](auto collection, auto error) {
    if (collection) result.collection.emplace(*collection);
    if (error) result.error = error->description;
  });
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"The intents plug-in of Ombri Recipes: answers one options request.",
               kApplicationName};
  std::string deviceRoot;
  cli.add_option("--device-root", deviceRoot, "Device root (else $OMBRI_DEVICE_ROOT or default)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return cli.exit(help);
  } catch (const CLI::ParseError& error) {
    return platform::plugin::refuseRequest(std::cout, error.what());
  }
  platform::files::configure({.deviceRoot = deviceRoot, .applicationName = kApplicationName});
  ombri::IntentHandler extension;
  return platform::intents::serveOptionsRequest(
      std::cin, std::cout,
      [&extension](const OptionsRequest& request) { return answer(extension, request); });
}
