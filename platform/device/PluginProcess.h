// Runs a plug-in program for one request: the request on its standard input, its answer read
// from standard output, bounded in time and in size. A program that outlives its time is killed;
// whatever goes wrong comes back as a sentence for the device log, never as an exception.
//
//   auto answer = runPlugin({.program = widgetExtension, .arguments = {"--device-root", root}},
//                           request.dump());
//   if (!answer) log::write("widget plug-in: " + answer.error());
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Expected.h"

namespace platform::device {

struct PluginCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  // A plug-in that has not answered and exited by then is killed.
  std::chrono::milliseconds timeout{std::chrono::seconds(5)};
  // Answers beyond this are refused (five thumbnails in base64 stay well under it).
  std::size_t maximumAnswerBytes = 4u * 1024 * 1024;
};

struct PluginAnswer {
  int exitStatus = 0;
  std::string output;  // standard output, whole
};

// Fails when the program cannot be started, is killed for its time, dies by a signal, or writes
// more than the cap. A non-zero exit status is not a failure here: the protocol gives status 2
// a meaning of its own.
Expected<PluginAnswer, std::string> runPlugin(const PluginCommand& command,
                                              const std::string& input);

}  // namespace platform::device
