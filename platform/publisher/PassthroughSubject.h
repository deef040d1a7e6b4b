// A publisher without memory: send() hands a value, synchronously and on the sending thread, to
// the subscribers present at that moment. Nothing is buffered or replayed, so a value sent
// while nobody listens is lost. Safe to use from any thread; one subscriber is never called by
// two threads at once.
//
//   PassthroughSubject<std::string> openRecipeRequests;
//   Subscription token = openRecipeRequests.subscribe([](const std::string& id) { open(id); });
//   openRecipeRequests.send("42");
#pragma once

#include <functional>

#include "platform/publisher/SubscriberList.h"
#include "platform/publisher/Subscription.h"

namespace platform::publisher {

template <class Output>
class PassthroughSubject {
 public:
  // Subscribes until the returned token is destroyed. Values sent before are not delivered.
  [[nodiscard]] Subscription subscribe(std::function<void(const Output&)> subscriber) {
    return subscribers_.add(std::move(subscriber));
  }

  // Delivers `value` to the current subscribers in subscription order, then returns. A
  // subscriber added during the delivery does not receive this value.
  void send(const Output& value) const { subscribers_.deliver(value); }

 private:
  SubscriberList<Output> subscribers_;
};

}  // namespace platform::publisher
