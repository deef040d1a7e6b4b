// An observable field of a store: read and assigned on the main thread only (checked in debug
// builds). After each assignment its observers are told on the main queue, in assignment order,
// each with the value of that assignment; by then the field already reads the new value.
// Observers are held through Subscription tokens, so nobody has to unregister.
//
//   class DataObserver {
//    public:
//     Observable<std::vector<Recipe>> recipes;
//   };
//   Subscription token = store.recipes.observeChanges([&host] { host.render(); });
//   store.recipes.set(parsed);   // observers run on a later turn of the main queue
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <utility>

#include "platform/dispatch/MainQueue.h"
#include "platform/publisher/SubscriberList.h"
#include "platform/publisher/Subscription.h"

namespace platform::publisher {

template <class T>
class Observable {
 public:
  explicit Observable(T initial = T{}) : value_(std::make_shared<const T>(std::move(initial))) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& get() const {
    assertMainThread();
    return *value_;
  }
  const T* operator->() const { return &get(); }
  // The current value, shared: it stays as it is while held, whatever is assigned later, so
  // work on another thread can read it without a copy. Main thread.
  std::shared_ptr<const T> snapshot() const {
    assertMainThread();
    return value_;
  }

  // Assigns and queues one notification of the observers on the main queue.
  void set(T value) {
    assertMainThread();
    value_ = std::make_shared<const T>(std::move(value));
    dispatch::MainQueue::shared().async([list = std::weak_ptr(observers_), assigned = value_] {
      if (auto observers = list.lock()) observers->deliver(*assigned);
    });
  }

  // Observes every later assignment, receiving the assigned value.
  [[nodiscard]] Subscription observe(std::function<void(const T&)> observer) {
    assertMainThread();
    return observers_->add(std::move(observer));
  }
  // Observes every later assignment; for observers that re-read state, such as a UI host, and
  // for stores that group the observers of several fields.
  [[nodiscard]] Subscription observeChanges(std::function<void()> observer) {
    return observe([observer = std::move(observer)](const T&) { observer(); });
  }

 private:
  static void assertMainThread() {
    assert(dispatch::MainQueue::shared().isMainThread() &&
           "observable fields are used on the main thread only");
  }

  std::shared_ptr<const T> value_;
  std::shared_ptr<SubscriberList<T>> observers_ = std::make_shared<SubscriberList<T>>();
};

}  // namespace platform::publisher
