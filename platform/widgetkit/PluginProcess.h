// The asking side of a plug-in request: start the program, write one JSON request to its
// standard input, read one JSON answer from its standard output within the time-out, through
// platform/process. The plug-in's standard error joins the device log, line by line.
//
//   PluginInvocation invocation{.program = extension, .deviceRoot = root};
//   auto answer = runPlugin(invocation, request);
//   if (!answer) platform::log::write(answer.error().description);
#pragma once

#include <nlohmann/json.hpp>

#include "platform/base/Expected.h"
#include "platform/widgetkit/PluginInvocation.h"
#include "platform/widgetkit/ProtocolError.h"

namespace platform::widgetkit {

// The parsed answer of an exit status 0. Exit status 2 with {"error": why} gives `refused` with
// that reason; a hang gives `timedOut` (the process group is killed); any other outcome gives
// `failed`, `couldNotStart` or `malformed`. Safe from any thread.
Expected<nlohmann::json, ProtocolError> runPlugin(const PluginInvocation& invocation,
                                                  const nlohmann::json& request);

}  // namespace platform::widgetkit
