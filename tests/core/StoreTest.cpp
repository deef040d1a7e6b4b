/*
 * Shared fixture for the store tests. It binds the main queue to a manual clock, gives each test a
 * fresh temporary device root, and records catalogue refresh events under a mutex as they arrive
 * on any thread. settle drains both the thread pool and the main queue, and makeStore pins the
 * store's clock to kRefreshTime.
 */
#include "tests/core/StoreTest.h"

#include <stdlib.h>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"

namespace ombri::test {

using platform::dispatch::MainQueue;

void StoreTest::SetUp() {
  MainQueue::shared().bind(std::make_shared<platform::dispatch::ManualClock>());
  useFreshDeviceRoot();
  // The subscription lives as long as eventsToken_, which TearDown clears only after settling, so
  // late events are still recorded.
  eventsToken_ = catalogueRefreshEvents().subscribe([this](const CatalogueRefreshEvent& event) {
    {
      std::lock_guard lock(eventsMutex_);
      events_.push_back(event);
    }
    // Failures arrive on the HTTP client's thread: wake the main queue so waitFor sees them.
    MainQueue::shared().async([] {});
  });
}

void StoreTest::TearDown() {
  settle();
  eventsToken_ = {};
  std::filesystem::remove_all(root_);
}

void StoreTest::useFreshDeviceRoot() {
  settle();
  // The old root is removed only after settle, so no pending work is left to write into it.
  if (!root_.empty()) std::filesystem::remove_all(root_);
  std::string pattern =
      (std::filesystem::temp_directory_path() / "ombri-catalogue-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the pattern is a mutable string.
  root_ = ::mkdtemp(pattern.data());
  platform::files::configure({.deviceRoot = root_, .applicationName = "OmbriRecipes"});
}

std::shared_ptr<DataObserver> StoreTest::makeStore(const std::string& url, double timeoutSeconds) {
  return std::make_shared<DataObserver>(
      DataObserverOptions{.catalogueURL = url, .downloadTimeoutSeconds = timeoutSeconds, .now = [] {
                            return kRefreshTime;
                          }});
}

bool StoreTest::waitFor(const std::function<bool()>& predicate) {
  return MainQueue::shared().runUntil(predicate, kPatienceSeconds);
}

void StoreTest::settle() {
  // Until nothing is left: work that posts more work settles too, however slow the machine.
  do {
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
  } while (MainQueue::shared().runUntilIdle() > 0);
}

std::vector<CatalogueRefreshEvent> StoreTest::events() const {
  std::lock_guard lock(eventsMutex_);
  // A copy is returned, so callers read the events without holding the lock.
  return events_;
}

std::vector<std::string> namesOf(const std::vector<Recipe>& recipes) {
  std::vector<std::string> names;
  for (const Recipe& recipe : recipes)
    names.emplace_back(recipe.dict.value(ExcelHeader::Recipe).value_or(""));
  return names;
}

}  // namespace ombri::test
