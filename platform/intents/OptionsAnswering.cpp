/*
 * Serves one options request through the plug-in envelope. The request document is decoded, handed
 * to the answerer, and its answer encoded; any failure is sent back as its description text.
 */
#include "platform/intents/OptionsAnswering.h"

#include "platform/plugin/PluginAnswering.h"

namespace platform::intents {
namespace {

// Recipe text read from storage may hold ill-formed UTF-8; the answer must still go out.
constexpr plugin::AnsweringRules kAnsweringRules{.maximumRequestBytes = kMaxRequestBytes,
                                                 .illFormedText = plugin::IllFormedText::replace};

plugin::RequestAnswerer documentAnswerer(const OptionsAnswerer& answerer) {
  // The lambda holds the answerer by reference, so it is valid only while the caller's answerer
  // lives. Both entry points use it only within their own call.
  return [&answerer](const nlohmann::json& document) -> Expected<nlohmann::json, std::string> {
    auto request = OptionsRequest::decode(document);
    if (!request) return Unexpected(request.error().description);
    auto answer = answerer(*request);
    if (!answer) return Unexpected(answer.error().description);
    return answer->encode();
  };
}

}  // namespace

plugin::PluginReply replyToOptionsRequest(std::string_view input, const OptionsAnswerer& answerer) {
  return plugin::replyToRequest(input, kAnsweringRules, documentAnswerer(answerer));
}

int serveOptionsRequest(std::istream& input, std::ostream& output,
                        const OptionsAnswerer& answerer) {
  return plugin::answerAsPlugin(input, output, kAnsweringRules, documentAnswerer(answerer));
}

}  // namespace platform::intents
