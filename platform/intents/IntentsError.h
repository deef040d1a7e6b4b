// Why an archive or a plug-in message could not be read, or a plug-in could not be asked.
#pragma once

#include <string>

namespace platform::intents {

struct IntentsError {
  std::string description;  // one readable sentence, fit for the process log
};

}  // namespace platform::intents
