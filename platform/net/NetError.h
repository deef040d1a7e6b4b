// A failed HTTP request: a code to branch on and a sentence a user can read.
//
//   if (error) platform::log::write(error->description);
//   auto noBody = NetError::withCode(NetErrorCode::cannotDecodeContentData);
#pragma once

#include <string>

#include "platform/net/NetErrorCode.h"

namespace platform::net {

struct NetError {
  NetErrorCode code = NetErrorCode::unknown;
  std::string description;  // one readable sentence, e.g. "The request timed out."

  // The error of `code` with its standard description.
  static NetError withCode(NetErrorCode code);
};

// The standard user-readable sentence for `code`.
std::string describe(NetErrorCode code);

}  // namespace platform::net
