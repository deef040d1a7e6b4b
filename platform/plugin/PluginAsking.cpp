/*
 * Sends one JSON request to a plug-in program and reads its JSON answer, turning each way this can
 * go wrong into a ProtocolError kind. askPlugin encodes the request, runs the program through
 * runPlugin with that text as its input, and logs the program's error output whether or not the
 * run succeeded. readAnswer then judges the exit status and parses the output.
 */
#include "platform/plugin/PluginAsking.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/JsonCoding.h"
#include "platform/log/Log.h"
#include "platform/plugin/PluginReply.h"
#include "platform/process/PluginProcess.h"

namespace platform::plugin {
namespace {

using Kind = ProtocolError::Kind;
using process::PluginFailureKind;

Unexpected<ProtocolError> failure(Kind kind, std::string why) {
  return Unexpected(ProtocolError{.kind = kind, .description = std::move(why)});
}

process::PluginLaunch launchFor(const PluginInvocation& invocation, std::string input) {
  std::vector<std::string> arguments;
  // The device root reaches the plug-in only as a command-line argument, and only when one is set.
  if (invocation.deviceRoot) arguments = {"--device-root", invocation.deviceRoot->string()};
  return {.program = invocation.program,
          .arguments = std::move(arguments),
          .input = std::move(input),
          .timeout = invocation.timeout,
          .maxOutputBytes = invocation.maximumAnswerBytes};
}

// The plug-in's log lines join ours, line by line.
void logErrorOutput(const std::string& errorOutput) {
  std::istringstream lines(errorOutput);
  for (std::string line; std::getline(lines, line);) platform::log::write(line);
}

Kind kindOf(PluginFailureKind ran) {
  switch (ran) {
    case PluginFailureKind::cannotStart:
      return Kind::couldNotStart;
    case PluginFailureKind::timedOut:
      return Kind::timedOut;
    case PluginFailureKind::outputTooLarge:
    // An oversized answer and a signal both become failed, with runPlugin's description as the
    // reason.
    case PluginFailureKind::killedBySignal:
      break;
  }
  return Kind::failed;
}

// The reason the plug-in gave with a failing status, quoted since it comes from outside.
std::string statedReason(const std::string& output) {
  auto document = platform::json::parse(output);
  // Only an object whose "error" member is a string counts; non-JSON or any other shape gives ";
  // no reason given".
  if (document && document->is_object() && document->contains("error") &&
      (*document)["error"].is_string()) {
    return ": " + platform::log::quoted((*document)["error"].get<std::string>());
  }
  return "; no reason given";
}

Expected<nlohmann::json, ProtocolError> readAnswer(const PluginInvocation& invocation,
                                                   const process::PluginOutput& ran) {
  const std::string name = invocation.program.filename().string();
  if (ran.exitStatus != kExitAnswered) {
    // Status 2 is a refusal and any other non-zero status a failure; for example, status 1 with no
    // JSON gives "<name> ended with status 1; no reason given".
    return failure(
        ran.exitStatus == kExitRefused ? Kind::refused : Kind::failed,
        name + " ended with status " + std::to_string(ran.exitStatus) + statedReason(ran.output));
  }
  auto document = platform::json::parse(ran.output);
  if (!document) {
    return failure(Kind::malformed,
                   name + " answered something that is not JSON: " + document.error().description);
  }
  return std::move(*document);
}

}  // namespace

Expected<nlohmann::json, ProtocolError> askPlugin(const PluginInvocation& invocation,
                                                  const nlohmann::json& request,
                                                  RequestEnding ending) {
  auto text = platform::json::encode(request);
  if (!text) {
    return failure(Kind::malformed,
                   "The request could not be encoded: " + text.error().description);
  }
  // Some protocols expect the request to end with a line break; the encoded JSON itself has none.
  if (ending == RequestEnding::lineBreak) text->push_back('\n');
  auto ran = process::runPlugin(launchFor(invocation, std::move(*text)));
  // The error output is logged before the run's result is checked, so it appears even when the run
  // failed.
  logErrorOutput(ran ? ran->errorOutput : ran.error().errorOutput);
  if (!ran) return failure(kindOf(ran.error().kind), ran.error().description);
  return readAnswer(invocation, *ran);
}

}  // namespace platform::plugin
