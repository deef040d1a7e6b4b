#include "platform/publisher/Subscription.h"

#include <utility>

namespace platform::publisher {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    cancel();
    cancel_ = std::move(other.cancel_);
    other.cancel_ = nullptr;
  }
  return *this;
}

void Subscription::cancel() {
  // Cleared before the call, so a cancel from inside the subscriber does not run it twice.
  if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
}

}  // namespace platform::publisher
