// Why a plug-in request or answer could not be read, or a plug-in run gave no answer.
#pragma once

#include <string>

namespace platform::widgetkit {

struct ProtocolError {
  enum class Kind {
    malformed,      // not JSON, or not the protocol's form
    refused,        // the plug-in answered {"error": why} with exit status 2
    couldNotStart,  // the program could not be started
    timedOut,       // no answer within the time-out; the plug-in was killed
    failed,         // any other exit status, a signal, or an answer too large
  };
  Kind kind = Kind::malformed;
  std::string description;  // one readable sentence, fit for the log
};

}  // namespace platform::widgetkit
