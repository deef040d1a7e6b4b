// Why a plug-in request or answer could not be read, or a plug-in run gave no answer. Both
// plug-in protocols use it; the widget protocol also for answers outside its form.
#pragma once

#include <string>

namespace platform::plugin {

struct ProtocolError {
  enum class Kind {
    malformed,      // not JSON, or not the protocol's form
    refused,        // the plug-in answered with exit status 2, {"error": why} when it said why
    couldNotStart,  // the program could not be started
    timedOut,       // no answer within the time-out; the plug-in was killed
    failed,         // any other exit status, a signal, or an answer too large
  };
  Kind kind = Kind::malformed;
  std::string description;  // one readable sentence, fit for the log
};

}  // namespace platform::plugin
