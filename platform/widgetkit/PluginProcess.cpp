/*
 * Runs a widget plug-in program once and turns the outcome into a parsed JSON answer or a
 * ProtocolError. The request is encoded as one newline-terminated JSON line and passed to
 * process::runPlugin with the invocation's time-out and output limit. The plug-in's standard error
 * is logged whether the run completed or not. Runs that could not complete are classified by
 * runFailure. Completed runs go through readAnswer, which judges the exit status before whether
 * the output is JSON.
 */
#include "platform/widgetkit/PluginProcess.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"
#include "platform/process/PluginProcess.h"

namespace platform::widgetkit {
namespace {

using Kind = ProtocolError::Kind;
using process::PluginFailureKind;

// The exit status a plug-in uses to decline a request, with the reason under "error".
constexpr int kExitRefused = 2;

Unexpected<ProtocolError> failure(Kind kind, std::string why) {
  return Unexpected(ProtocolError{.kind = kind, .description = std::move(why)});
}

// Only the file name goes into messages; a program at /opt/x/widgets gives "widgets".
std::string programName(const PluginInvocation& invocation) {
  return invocation.program.filename().string();
}

// --device-root is passed only when the invocation has one; otherwise the plug-in starts with no
// arguments.
process::PluginLaunch launchFor(const PluginInvocation& invocation, std::string input) {
  std::vector<std::string> arguments;
  if (invocation.deviceRoot) arguments = {"--device-root", invocation.deviceRoot->string()};
  return {.program = invocation.program,
          .arguments = std::move(arguments),
          .input = std::move(input),
          .timeout = invocation.timeout,
          .maxOutputBytes = invocation.maximumAnswerBytes};
}

// The plug-in's log lines join the device log, line by line.
void logErrorOutput(const std::string& errorOutput) {
  // getline splits at newlines, so a last line without one is still logged, and empty output logs
  // nothing.
  std::istringstream lines(errorOutput);
  for (std::string line; std::getline(lines, line);) platform::log::write(line);
}

Unexpected<ProtocolError> runFailure(const PluginInvocation& invocation,
                                     const process::PluginFailure& ran) {
  std::string name = programName(invocation);
  // cannotStart and the fall-through keep the process layer's description. A time-out and
  // oversized output get messages built from the invocation's limits, such as "widgets gave no
  // answer within 5000 ms and was stopped".
  switch (ran.kind) {
    case PluginFailureKind::cannotStart:
      return failure(Kind::couldNotStart, ran.description);
    case PluginFailureKind::timedOut:
      return failure(Kind::timedOut, name + " gave no answer within " +
                                         std::to_string(invocation.timeout.count()) +
                                         " ms and was stopped");
    case PluginFailureKind::outputTooLarge:
      return failure(Kind::failed, name + " answered more than " +
                                       std::to_string(invocation.maximumAnswerBytes) + " bytes");
    case PluginFailureKind::killedBySignal:
      break;
  }
  return failure(Kind::failed, ran.description);
}

Expected<nlohmann::json, ProtocolError> readAnswer(const PluginInvocation& invocation,
                                                   const process::PluginOutput& ran) {
  std::string name = programName(invocation);
  // Parsed before the exit status is checked, so that a refusal can carry its reason in the JSON.
  auto document = platform::json::parse(ran.output);
  if (ran.exitStatus == kExitRefused) {
    // The reason is used only when "error" exists and is a string; otherwise "no reason given".
    // Status 2 wins even when the output is not JSON.
    const nlohmann::json* why = document && document->is_object() && document->contains("error")
                                    ? &(*document)["error"]
                                    : nullptr;
    std::string reason = why && why->is_string() ? why->get<std::string>() : "no reason given";
    return failure(Kind::refused, name + " refused the request: " + reason);
  }
  // Any other non-zero status is a failure whatever the output holds, even if it is valid JSON.
  if (ran.exitStatus != 0)
    return failure(Kind::failed,
                   name + " ended with exit status " + std::to_string(ran.exitStatus));
  // Only a status 0 with unparsable output is reported as malformed.
  if (!document)
    return failure(Kind::malformed,
                   name + " answered something that is not JSON: " + document.error().description);
  return std::move(*document);
}

}  // namespace

Expected<nlohmann::json, ProtocolError> runPlugin(const PluginInvocation& invocation,
                                                  const nlohmann::json& request) {
  auto text = platform::json::encode(request);
  // Encoding can fail, for example on a string that is not valid UTF-8; the plug-in is then not
  // started.
  if (!text)
    return failure(Kind::malformed,
                   "The request could not be encoded: " + text.error().description);
  // The trailing newline ends the single request line the plug-in reads.
  text->push_back('\n');
  auto ran = process::runPlugin(launchFor(invocation, std::move(*text)));
  if (!ran) {
    // Standard error is logged before classifying, so the plug-in's own diagnostics are kept even
    // for a time-out or crash.
    logErrorOutput(ran.error().errorOutput);
    return runFailure(invocation, ran.error());
  }
  logErrorOutput(ran->errorOutput);
  return readAnswer(invocation, *ran);
}

}  // namespace platform::widgetkit
