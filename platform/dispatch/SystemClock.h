// The real monotonic clock: what the main queue uses unless a test binds another one.
#pragma once

#include <memory>

#include "platform/dispatch/Clock.h"

namespace platform::dispatch {

class SystemClock final : public Clock {
 public:
  TimePoint now() const override;

  // One process-wide instance, the main queue's default.
  static std::shared_ptr<SystemClock> shared();
};

}  // namespace platform::dispatch
