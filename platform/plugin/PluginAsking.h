// The asking side of both plug-in protocols, for the device (and tests): frame one JSON request,
// run the plug-in once through platform/process, and check the answer's envelope: exit status 0
// and one JSON document. The plug-in's standard error joins our log, line by line. What the
// document must hold is the protocol's own business.
//
//   auto answer = platform::plugin::askPlugin({.program = extension, .deviceRoot = root},
//                                             request, RequestEnding::lineBreak);
//   if (!answer) platform::log::write(answer.error().description);
#pragma once

#include <nlohmann/json.hpp>

#include "platform/base/Expected.h"
#include "platform/plugin/PluginInvocation.h"
#include "platform/plugin/ProtocolError.h"

namespace platform::plugin {

// How the request's text ends on the plug-in's standard input. Each protocol keeps the bytes it
// has always sent, since plug-ins outside this system read them.
enum class RequestEnding {
  lineBreak,   // the widget protocol: the JSON text and "\n"
  endOfInput,  // the intents protocol: the JSON text alone
};

// The answer document of an exit status 0. Any other status gives `refused` (status 2) or
// `failed`, quoting the {"error": why} the plug-in gave, else saying it gave no reason; a hang
// gives `timedOut` (the process group is killed); an answer too large or a signal gives
// `failed`; text that is not one JSON document gives `malformed`; a program that cannot run
// gives `couldNotStart`. Blocks the calling thread up to the time-out; safe from any thread.
Expected<nlohmann::json, ProtocolError> askPlugin(const PluginInvocation& invocation,
                                                  const nlohmann::json& request,
                                                  RequestEnding ending);

}  // namespace platform::plugin
