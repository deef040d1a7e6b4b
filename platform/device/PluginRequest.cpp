/*
 * Sends one JSON request to a plug-in through the given runner or runPlugin, and turns its exit
 * status and output into an answer object or a reason.
 */
#include "platform/device/PluginRequest.h"

#include "platform/json/JsonCoding.h"

namespace platform::device {

Expected<nlohmann::json, std::string> askPlugin(const PluginCommand& command,
                                                const nlohmann::json& request,
                                                const PluginRunner& run) {
  auto text = json::encode(request);
  if (!text) return Unexpected("the request cannot be written: " + text.error().description);
  auto ran = run ? run(command, *text) : runPlugin(command, *text);
  if (!ran) return Unexpected(ran.error());
  auto answer = json::parse(ran->output);
  // The output is parsed before the status is judged so a refusal can quote its error text. A
  // refused or failed program still fails on its status even when its output is not JSON.
  bool isObject = answer && answer->is_object();
  if (ran->exitStatus == kPluginRefusedStatus) {
    std::string why = isObject && answer->value("error", nlohmann::json()).is_string()
                          ? (*answer)["error"].get<std::string>()
                          : "no reason given";
    return Unexpected("the plug-in refused the request: " + why);
  }
  if (ran->exitStatus != 0) {
    return Unexpected("the plug-in exited with status " + std::to_string(ran->exitStatus));
  }
  if (!answer) return Unexpected("the answer is not JSON: " + answer.error().description);
  if (!isObject) return Unexpected(std::string("the answer is not a JSON object"));
  return std::move(*answer);
}

}  // namespace platform::device
