// Ties tasks to the life of their owner: a guarded task does nothing once the owner (holding the
// Lifetime as a member) is gone. Use it for main-queue tasks and delayed steps that call back
// into a screen or store that may end first. Main thread only: the owner must end on the same
// thread that runs the guarded tasks.
//
//   class SettingsView {
//     void showOutcome() {
//       MainQueue::shared().asyncAfter(3.6, lifetime_.guard([this] { refreshState_ = {}; }));
//     }
//     platform::dispatch::Lifetime lifetime_;  // last member: ends first
//   };
#pragma once

#include <cassert>
#include <memory>
#include <utility>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/Task.h"

namespace platform::dispatch {

class Lifetime {
 public:
  Lifetime() = default;
  // A copy or move of the owner is a new owner with its own life.
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  // `task`, made to do nothing once this Lifetime has ended.
  Task guard(Task task) const {
    return [alive = std::weak_ptr<const Token>(token_), task = std::move(task)] {
      assert(MainQueue::shared().isMainThread() && "guarded tasks run on the main thread only");
      if (!alive.expired()) task();
    };
  }

 private:
  struct Token {};
  std::shared_ptr<const Token> token_ = std::make_shared<const Token>();
};

}  // namespace platform::dispatch
