// What a plug-in writes for one request: one JSON text on standard output and its exit status,
// 0 with the answer or 2 with {"error": why} for a request it cannot read or answer.
#pragma once

#include <string>

namespace platform::plugin {

inline constexpr int kExitAnswered = 0;
inline constexpr int kExitRefused = 2;

struct PluginReply {
  std::string output;  // one JSON text, without the line break that ends it on the wire
  int exitStatus = kExitAnswered;
};

}  // namespace platform::plugin
