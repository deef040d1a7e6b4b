// A fresh device for one store test: a temporary device root, the main queue bound to the test
// thread with a manual clock, and the log captured. Waits for background work before the root
// goes away, so that no task of one test reaches the next.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/log/Log.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace ombri::test {

class StoreTestDevice {
 public:
  StoreTestDevice() { platform::dispatch::MainQueue::shared().bind(clock_); }
  ~StoreTestDevice() { drain(); }
  StoreTestDevice(const StoreTestDevice&) = delete;
  StoreTestDevice& operator=(const StoreTestDevice&) = delete;

  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path container() const {
    return root() / "AppGroups" / "group.com.brindlework.Ombri-Recipes";
  }
  std::filesystem::path picturesDirectory() const { return container() / "customRecipeImages"; }
  std::filesystem::path legacyPicturesDirectory() const {
    return root() / "Apps" / "OmbriRecipes" / "Documents" / "customRecipeImages";
  }
  platform::log::ScopedLogCapture& log() { return log_; }

  // Lets background work, the main queue and other threads (the HTTP client's) run until
  // `predicate` holds; false only after kPatienceSeconds of real time.
  bool waitUntil(const std::function<bool()>& predicate) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
    while (true) {
      drain();
      if (predicate()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Lets every background task and every main-queue task they post finish.
  void drain() {
    do {
      platform::dispatch::ThreadPool::shared().waitUntilIdle();
    } while (platform::dispatch::MainQueue::shared().runUntilIdle() > 0);
  }

 private:
  platform::files::testing::TemporaryDeviceRoot root_{"OmbriRecipes"};
  std::shared_ptr<platform::dispatch::ManualClock> clock_ =
      std::make_shared<platform::dispatch::ManualClock>();
  platform::log::ScopedLogCapture log_;
};

}  // namespace ombri::test
