#include "platform/intents/OptionsAsking.h"

#include <string>

#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"
#include "platform/process/PluginProcess.h"

namespace platform::intents {

namespace {

// The reason a plug-in gave with a failing status, when it gave one in the protocol's form.
std::string statedReason(const std::string& output) {
  auto document = platform::json::parse(output);
  if (document && document->is_object() && document->contains("error") &&
      (*document)["error"].is_string()) {
    return ": " + platform::log::quoted((*document)["error"].get<std::string>());
  }
  return "";
}

}  // namespace

Expected<OptionsAnswer, IntentsError> askForOptions(const IntentsExtensionLaunch& launch,
                                                    const OptionsRequest& request) {
  platform::process::PluginLaunch run{.program = launch.program,
                                      .arguments = {},
                                      .input = request.encode().dump(),
                                      .timeout = launch.timeout,
                                      .maxOutputBytes = kMaxOptionsAnswerBytes};
  if (launch.deviceRoot) run.arguments = {"--device-root", launch.deviceRoot->string()};
  auto ran = platform::process::runPlugin(run);
  if (!ran) return Unexpected(IntentsError{ran.error().description});
  const std::string name = launch.program.filename().string();
  if (ran->exitStatus != 0) {
    return Unexpected(IntentsError{name + " ended with status " + std::to_string(ran->exitStatus) +
                                   statedReason(ran->output)});
  }
  auto document = platform::json::parse(ran->output);
  if (!document) {
    return Unexpected(IntentsError{
        name + " answered something that is not JSON: " + document.error().description});
  }
  auto answer = OptionsAnswer::decode(*document);
  if (!answer) {
    return Unexpected(
        IntentsError{name + " answered outside the protocol: " + answer.error().description});
  }
  return answer;
}

}  // namespace platform::intents
