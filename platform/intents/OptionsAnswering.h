// The plug-in's side of the intents protocol: read one request from standard input, let the
// handler answer it, write one answer to standard output, in platform/plugin's envelope. A
// request that cannot be read gets {"error": "why"} and exit status 2; log lines go to standard
// error.
//
//   int main(int argc, char** argv) {
//     // ... configure the device root from --device-root ...
//     return platform::intents::serveOptionsRequest(std::cin, std::cout, answerer);
//   }
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/intents/IntentsError.h"
#include "platform/intents/OptionsAnswer.h"
#include "platform/intents/OptionsRequest.h"
#include "platform/plugin/PluginReply.h"

namespace platform::intents {

// A request is a few dozen bytes; anything near this is not one.
inline constexpr std::size_t kMaxRequestBytes = 64 * 1024;

// Answers a request, or refuses it (an intent or request the plug-in does not know) with the
// reason, which goes out as {"error": reason} with exit status 2.
using OptionsAnswerer = std::function<Expected<OptionsAnswer, IntentsError>(const OptionsRequest&)>;

// The reply to the request text: one JSON object, UTF-8 (ill-formed text replaced by U+FFFD).
plugin::PluginReply replyToOptionsRequest(std::string_view input, const OptionsAnswerer& answerer);
// Reads the whole of `input` (refused beyond kMaxRequestBytes), writes the reply to `output`
// and returns the exit status. The reason for a refusal also goes to the log.
int serveOptionsRequest(std::istream& input, std::ostream& output, const OptionsAnswerer& answerer);

}  // namespace platform::intents
