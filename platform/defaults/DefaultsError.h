// Why a preferences read or write failed, with a description for the log.
#pragma once

#include <string>

namespace platform::defaults {

struct DefaultsError {
  std::string description;  // one readable sentence, fit for the process log
};

}  // namespace platform::defaults
