// Random identifiers in their standard text form: 36 characters, upper-case hexadecimal with
// hyphens, version 4 (random), e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
#pragma once

#include <string>

namespace platform::files {

// A new random UUID text. Safe from any thread.
std::string uuidString();

}  // namespace platform::files
