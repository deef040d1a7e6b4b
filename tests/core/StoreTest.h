// The base of every catalogue store test: a fresh device root, the main queue bound to this
// thread with a manual clock, the log captured, and refresh events recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CatalogueRefreshEvent.h"
#include "core/DataObserver.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/log/Log.h"
#include "platform/publisher/Subscription.h"
#include "tests/support/Patience.h"

namespace ombri::test {

// The time stamped on success events in these tests.
inline const std::chrono::system_clock::time_point kRefreshTime =
    std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the device root with a new empty one (for tables of cases in one test).
  void useFreshDeviceRoot();
  // A store downloading from `url` with the given time-out.
  std::shared_ptr<DataObserver> makeStore(const std::string& url,
                                          double timeoutSeconds = kCatalogueDownloadTimeoutSeconds);
  // Drives the main queue until `predicate` holds; false only after kPatienceSeconds.
  bool waitFor(const std::function<bool()>& predicate);
  // Lets every queued background task and main-queue task finish.
  void settle();

  std::vector<CatalogueRefreshEvent> events() const;
  std::size_t eventCount() const { return events().size(); }

  platform::log::ScopedLogCapture log_;

 private:
  std::filesystem::path root_;
  mutable std::mutex eventsMutex_;
  std::vector<CatalogueRefreshEvent> events_;
  platform::publisher::Subscription eventsToken_;
};

// Names of recipes, in order.
std::vector<std::string> namesOf(const std::vector<Recipe>& recipes);

}  // namespace ombri::test
