/*
 * Asks an intents plug-in for options. It hands the encoded request to plugin::askPlugin with the
 * launch's program, device root and timeout, and decodes the document that comes back as an
 * OptionsAnswer.
 */
#include "platform/intents/OptionsAsking.h"

#include <string>

#include "platform/plugin/PluginAsking.h"

namespace platform::intents {

Expected<OptionsAnswer, IntentsError> askForOptions(const IntentsExtensionLaunch& launch,
                                                    const OptionsRequest& request) {
  auto document = plugin::askPlugin({.program = launch.program,
                                     .deviceRoot = launch.deviceRoot,
                                     .timeout = launch.timeout,
                                     .maximumAnswerBytes = kMaxOptionsAnswerBytes},
                                    request.encode(), plugin::RequestEnding::endOfInput);
  // A failure to get a document keeps askPlugin's description as it is; only a document that does
  // not decode names the program.
  if (!document) return Unexpected(IntentsError{document.error().description});
  auto answer = OptionsAnswer::decode(*document);
  if (!answer) {
    return Unexpected(
        IntentsError{launch.program.filename().string() +
                     " answered outside the protocol: " + answer.error().description});
  }
  return answer;
}

}  // namespace platform::intents
