// The answering side of both plug-in protocols, for a plug-in program's main(): read one request
// from standard input, let the protocol answer its JSON document, write one answer on standard
// output and give the exit status: 0 with the answer, 2 with {"error": why} for a request that is
// too long, not JSON, or refused by the protocol. A refusal is also logged (standard error).
//
//   int main() {
//     return platform::plugin::answerAsPlugin(std::cin, std::cout, {.maximumRequestBytes = 4096},
//                                             [](const nlohmann::json& request) { ... });
//   }
#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/plugin/AnsweringRules.h"
#include "platform/plugin/PluginReply.h"

namespace platform::plugin {

// The answer document to a request document, or why the request is refused.
using RequestAnswerer = std::function<Expected<nlohmann::json, std::string>(const nlohmann::json&)>;

// The reply to the request text.
PluginReply replyToRequest(std::string_view request, const AnsweringRules& rules,
                           const RequestAnswerer& answerer);

// Reads `input` to its end (no further than one byte past the rules' limit), writes the reply
// and a line break to `output` and returns the exit status.
int answerAsPlugin(std::istream& input, std::ostream& output, const AnsweringRules& rules,
                   const RequestAnswerer& answerer);

// Refuses the request without reading it (a command line the plug-in cannot read): writes
// {"error": why} to `output` and returns exit status 2.
int refuseRequest(std::ostream& output, std::string_view why);

}  // namespace platform::plugin
