// The subscribers of one publisher, each reached through its Subscription token. Shared by
// PassthroughSubject and Observable; not meant for direct use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/publisher/Subscription.h"

namespace platform::publisher {

template <class Value>
class SubscriberList {
 public:
  using Subscriber = std::function<void(const Value&)>;

  SubscriberList() = default;
  SubscriberList(const SubscriberList&) = delete;
  SubscriberList& operator=(const SubscriberList&) = delete;

  [[nodiscard]] Subscription add(Subscriber subscriber) {
    auto entry = std::make_shared<Entry>();
    entry->subscriber = std::move(subscriber);
    {
      std::lock_guard lock(state_->mutex);
      state_->entries.push_back(entry);
    }
    return Subscription(
        [weakState = std::weak_ptr<State>(state_), weakEntry = std::weak_ptr(entry)] {
          if (auto entry = weakEntry.lock()) entry->deactivate();
          if (auto state = weakState.lock()) state->remove(weakEntry);
        });
  }

  // Delivers `value` on the calling thread to the subscribers present now, oldest first.
  void deliver(const Value& value) const {
    for (const auto& entry : snapshot()) entry->deliver(value);
  }

 private:
  struct Entry {
    // Recursive so that a subscriber may cancel its own subscription while being called, while
    // a cancel on another thread waits for the delivery in progress.
    std::recursive_mutex mutex;
    bool active = true;
    Subscriber subscriber;

    void deliver(const Value& value) {
      std::lock_guard lock(mutex);
      if (active) subscriber(value);
    }
    void deactivate() {
      std::lock_guard lock(mutex);
      active = false;
    }
  };
  struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;

    void remove(const std::weak_ptr<Entry>& gone) {
      std::lock_guard lock(mutex);
      std::erase_if(entries, [&](const auto& entry) {
        return !gone.owner_before(entry) && !entry.owner_before(gone);
      });
    }
  };

  std::vector<std::shared_ptr<Entry>> snapshot() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform::publisher
