// Why a file operation failed: the system's error code for code to branch on and a description
// (with the path) for the log.
#pragma once

#include <string>
#include <system_error>

namespace platform::files {

struct FileError {
  std::error_code code;
  std::string description;  // one readable sentence, fit for the process log
};

}  // namespace platform::files
