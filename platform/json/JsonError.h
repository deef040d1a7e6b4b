// Why JSON could not be read or written, with a description for the log.
#pragma once

#include <string>

namespace platform::json {

struct JsonError {
  std::string description;  // one readable sentence, fit for the process log
};

}  // namespace platform::json
