// Holds loopback server handlers until the test opens it, and tells the test how many are
// waiting. Open it before the server stops (in TearDown, or at the end of the test), or the
// server waits for its held handlers' time limit.
//
//   Gate gate;
//   server.server().Get("/slow", [&](auto&, auto& response) { gate.pass(); ... });
//   gate.waitForArrivals(3);
//   gate.open();
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ombri::test {

class Gate {
 public:
  // Blocks the calling handler until the gate is open, at most `limit`; true when it opened.
  bool pass(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    ++arrivals_;
    changed_.notify_all();
    return changed_.wait_for(lock, limit, [this] { return open_; });
  }

  // True once `count` handlers have arrived, false after `limit`.
  bool waitForArrivals(int count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return arrivals_ >= count; });
  }

  int arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }

  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrivals_ = 0;
  bool open_ = false;
};

}  // namespace ombri::test
