// The answering side of the widget plug-in protocol, for an extension program's main():
// `PROGRAM [--device-root DIR]`, one JSON request on standard input, one JSON answer on standard
// output, exit status 0; a request it cannot read gets {"error": why} and exit status 2
// (platform/plugin's envelope).
//
//   int main(int argc, char** argv) {
//     MyWidgets handler;
//     return platform::widgetkit::runWidgetExtension(argc, argv, handler, "MyWidgetExtension");
//   }
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "platform/widgetkit/WidgetExtensionHandler.h"

namespace platform::widgetkit {

// Requests larger than this are refused unread: a render request carries one entry's picture.
inline constexpr std::size_t kMaximumRequestBytes = 8u * 1024u * 1024u;

// Reads the arguments, configures the device root (else OMBRI_DEVICE_ROOT, else the default)
// and the application name, then answers one request from standard input. Returns the exit
// status.
int runWidgetExtension(int argc, char** argv, const WidgetExtensionHandler& handler,
                       const std::string& applicationName);

// Answers the request in `input` on `output`; returns the exit status (plugin::kExitAnswered or
// plugin::kExitRefused). Exposed for tests.
int answerWidgetRequest(std::istream& input, std::ostream& output,
                        const WidgetExtensionHandler& handler);

}  // namespace platform::widgetkit
