/*
 * Turns one request read from a stream into one reply. The text is checked against the length
 * limit, parsed as JSON, given to the protocol's answerer, and the answer is encoded under the
 * rules' treatment of ill-formed text. Every failure along the way becomes a refusal reply, and
 * write logs any refusal, prints the reply and returns its exit status.
 */
#include "platform/plugin/PluginAnswering.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>
#include <utility>

#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"

namespace platform::plugin {
namespace {

std::string replacingIllFormedText(const nlohmann::json& document) {
  // Compact output (-1 indent) without escaping to ASCII; the replace handler writes U+FFFD for
  // each invalid UTF-8 byte instead of throwing.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A refusal always goes out: the reason may quote ill-formed text from the request.
PluginReply refusal(std::string_view why) {
  return {replacingIllFormedText({{"error", std::string(why)}}), kExitRefused};
}

PluginReply answer(const nlohmann::json& document, IllFormedText illFormedText) {
  if (illFormedText == IllFormedText::replace) {
    return {replacingIllFormedText(document), kExitAnswered};
  }
  // Under refuse, an answer with ill-formed text fails to encode and becomes a refusal instead.
  auto text = platform::json::encode(document);
  if (!text) return refusal("the answer could not be encoded: " + text.error().description);
  return {std::move(*text), kExitAnswered};
}

std::string readAtMost(std::istream& input, std::size_t limit) {
  std::string text;
  std::array<char, 64 * 1024> buffer;
  // A short read clears the stream's state, so the loop stops at end of input or once the limit is
  // reached.
  while (input && text.size() < limit) {
    input.read(buffer.data(),
               static_cast<std::streamsize>(std::min(buffer.size(), limit - text.size())));
    text.append(buffer.data(), static_cast<std::size_t>(input.gcount()));
  }
  return text;
}

int write(const PluginReply& reply, std::ostream& output) {
  if (reply.exitStatus != kExitAnswered) platform::log::write("Request refused: " + reply.output);
  output << reply.output << '\n';
  output.flush();
  return reply.exitStatus;
}

}  // namespace

PluginReply replyToRequest(std::string_view request, const AnsweringRules& rules,
                           const RequestAnswerer& answerer) {
  if (request.size() > rules.maximumRequestBytes) {
    return refusal("the request is too long: larger than " +
                   std::to_string(rules.maximumRequestBytes) + " bytes");
  }
  auto document = platform::json::parse(request);
  if (!document) return refusal("the request is not JSON: " + document.error().description);
  auto answered = answerer(*document);
  if (!answered) return refusal(answered.error());
  return answer(*answered, rules.illFormedText);
}

int answerAsPlugin(std::istream& input, std::ostream& output, const AnsweringRules& rules,
                   const RequestAnswerer& answerer) {
  // Reading one byte past the limit is what makes an over-long request detectable: with a
  // 4096-byte limit up to 4097 bytes are read, and 4097 > 4096 is refused.
  return write(replyToRequest(readAtMost(input, rules.maximumRequestBytes + 1), rules, answerer),
               output);
}

int refuseRequest(std::ostream& output, std::string_view why) {
  return write(refusal(why), output);
}

}  // namespace platform::plugin
