// The big-logo widget's entry: the moment from which it shows, nothing else.
#pragma once

#include <chrono>

namespace ombri {

struct DateOnlyEntry {
  std::chrono::system_clock::time_point date;
};

}  // namespace ombri
