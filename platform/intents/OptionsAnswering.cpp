#include "platform/intents/OptionsAnswering.h"

#include <array>
#include <istream>
#include <ostream>

#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"

namespace platform::intents {

namespace {

// Recipe text read from storage may hold ill-formed UTF-8; the answer must still go out.
std::string encodeReplacingBadText(const nlohmann::json& document) {
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

OptionsReply refusal(const std::string& reason) {
  return {encodeReplacingBadText({{"error", reason}}), kExitUnreadableRequest};
}

}  // namespace

OptionsReply replyToOptionsRequest(std::string_view input, const OptionsAnswerer& answerer) {
  if (input.size() > kMaxRequestBytes) return refusal("the request is too long");
  auto document = platform::json::parse(input);
  if (!document) return refusal("the request is not JSON: " + document.error().description);
  auto request = OptionsRequest::decode(*document);
  if (!request) return refusal(request.error().description);
  auto answer = answerer(*request);
  if (!answer) return refusal(answer.error().description);
  return {encodeReplacingBadText(answer->encode()), kExitAnswered};
}

int serveOptionsRequest(std::istream& input, std::ostream& output,
                        const OptionsAnswerer& answerer) {
  std::string text;
  std::array<char, 4096> buffer;
  while (input && text.size() <= kMaxRequestBytes) {
    input.read(buffer.data(), buffer.size());
    text.append(buffer.data(), static_cast<std::size_t>(input.gcount()));
  }
  OptionsReply reply = replyToOptionsRequest(text, answerer);
  if (reply.exitStatus != kExitAnswered) platform::log::write("Request refused: " + reply.output);
  output << reply.output << '\n';
  output.flush();
  return reply.exitStatus;
}

}  // namespace platform::intents
