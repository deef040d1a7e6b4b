// The principal object of an intents plug-in: the framework asks it for the handler of each
// intent it receives, and the handler then answers that intent's requests.
//
//   class Handler : public INExtension, public OrderIntentHandling { ... };
//   INExtension& handler = extension.handler(intent);   // the extension itself by default
#pragma once

#include "platform/intents/INIntent.h"

namespace platform::intents {

class INExtension {
 public:
  virtual ~INExtension() = default;

  // The object that handles `intent`; the extension itself unless a subclass says otherwise.
  virtual INExtension& handler(const INIntent& intent) {
    static_cast<void>(intent);
    return *this;
  }

 protected:
  INExtension() = default;
};

}  // namespace platform::intents
