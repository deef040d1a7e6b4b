// The device's asking side of the plug-in protocol: one JSON request to a plug-in program, its
// one JSON answer back, or a sentence saying why there is none (for the device log).
//
//   auto answer = askPlugin(command, {{"request", "widgets"}});
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/base/Expected.h"
#include "platform/device/PluginProcess.h"

namespace platform::device {

// Exit status of a plug-in that could not read its request; it answers {"error": "why"}.
inline constexpr int kPluginRefusedStatus = 2;

// The answer object. Fails when the program fails to run (PluginProcess.h), refuses the
// request, exits with another status, or writes anything but one JSON object.
// `run` runs the program (runPlugin when empty), so tests can stand in for it.
using PluginRunner =
    std::function<Expected<PluginAnswer, std::string>(const PluginCommand&, const std::string&)>;
Expected<nlohmann::json, std::string> askPlugin(const PluginCommand& command,
                                                const nlohmann::json& request,
                                                const PluginRunner& run = {});

}  // namespace platform::device
