// How long a test waits for something that will happen before it gives up: long, so that only
// a fault ends a wait, never a busy machine. Time-outs a test means to provoke use a peer that
// never answers instead.
#pragma once

#include <chrono>

namespace ombri::test {

inline constexpr std::chrono::seconds kPatience{300};
inline constexpr double kPatienceSeconds = static_cast<double>(kPatience.count());

}  // namespace ombri::test
