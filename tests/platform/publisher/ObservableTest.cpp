/*
 * Tests Observable, a field whose set replaces the value at once and queues its observers on the
 * shared MainQueue. The tests drive that queue by hand with runUntilIdle or runUntil. observe
 * passes the assigned value, and observeChanges passes nothing. A Subscription ends notifications
 * through cancel, and notifications also stop when the Observable is destroyed. snapshot hands out
 * the current value shared, not copied.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/publisher/Observable.h"

namespace platform::publisher {
namespace {

using dispatch::MainQueue;

class ObservableTest : public ::testing::Test {
 protected:
  // The process-wide queue is bound to a fresh ManualClock before each test, so each test starts
  // from its own clock.
  void SetUp() override { queue.bind(std::make_shared<dispatch::ManualClock>()); }

  MainQueue& queue = MainQueue::shared();
};

TEST_F(ObservableTest, ObserversAreToldOnTheMainQueueAfterEachAssignmentInAssignmentOrder) {
  Observable<std::vector<std::string>> recipes;
  std::vector<std::string> seen;
  Subscription token = recipes.observe([&](const std::vector<std::string>& assigned) {
    // The observer gets the value from its own assignment but reads the field as it is when the
    // queue runs.
    seen.push_back(assigned.back() + " (field reads " + recipes.get().back() + ")");
  });

  recipes.set({"A"});
  EXPECT_TRUE(seen.empty()) << "observers run on a later turn of the main queue";
  EXPECT_EQ(recipes.get(), std::vector<std::string>{"A"});
  recipes.set({"B"});
  queue.runUntilIdle();
  recipes.set({"C"});
  queue.runUntilIdle();

  // A and B were both assigned before the queue ran, so the first call sees A while the field
  // already reads B. C runs alone.
  EXPECT_EQ(seen, (std::vector<std::string>{"A (field reads B)", "B (field reads B)",
                                            "C (field reads C)"}));
}

TEST_F(ObservableTest, EveryAssignmentNotifiesEvenWhenTheValueIsUnchanged) {
  Observable<int> count(7);
  int notifications = 0;
  // Nothing compares old and new values, so two assignments of the same 7 give two notifications.
  Subscription token = count.observeChanges([&] { ++notifications; });
  count.set(7);
  count.set(7);
  queue.runUntilIdle();
  EXPECT_EQ(notifications, 2);
}

TEST_F(ObservableTest, EndedTokenOrEndedFieldStopsNotifications) {
  auto favorites = std::make_unique<Observable<int>>();
  Observable<int> filter;
  int favoriteNotifications = 0;
  int filterNotifications = 0;
  Subscription favoritesToken = favorites->observeChanges([&] { ++favoriteNotifications; });
  Subscription filterToken = filter.observeChanges([&] { ++filterNotifications; });

  favorites->set(1);
  filter.set(1);
  // The queued notification outlives the field and must be dropped instead of running.
  favorites.reset();  // its queued notification finds it gone
  filterToken.cancel();
  queue.runUntilIdle();

  EXPECT_EQ(favoriteNotifications, 0);
  EXPECT_EQ(filterNotifications, 0);
}

TEST_F(ObservableTest, OneObserverCanWatchSeveralFieldsOfAStore) {
  struct Store {
    Observable<std::vector<std::string>> recipes;
    Observable<std::vector<std::string>> options;
    std::vector<Subscription> observeAll(const std::function<void()>& observer) {
      std::vector<Subscription> tokens;
      tokens.push_back(recipes.observeChanges(observer));
      tokens.push_back(options.observeChanges(observer));
      return tokens;
    }
  } store;
  std::vector<std::size_t> renders;
  auto tokens =
      store.observeAll([&] { renders.push_back(store.recipes->size() + store.options->size()); });

  store.recipes.set({"r1", "r2"});
  store.options.set({"o1"});
  queue.runUntilIdle();

  // Both fields were assigned in one main-queue turn, so every render sees both.
  EXPECT_EQ(renders, (std::vector<std::size_t>{3, 3}));
}

TEST_F(ObservableTest, ASnapshotKeepsItsValueWhateverIsAssignedLater) {
  Observable<std::vector<std::string>> recipes({"A", "B"});
  // The snapshot holds the value from the time it was taken. The address check below shows that
  // later assignments replace the field's value without changing or copying the one shared here.
  auto snapshot = recipes.snapshot();
  const std::string* first = &snapshot->front();
  recipes.set({"C"});
  recipes.set({});
  queue.runUntilIdle();
  EXPECT_EQ(*snapshot, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(&snapshot->front(), first) << "the same value, not a copy";
  EXPECT_TRUE(recipes.get().empty());
}

TEST_F(ObservableTest, BackgroundResultAssignedOnTheMainQueueReachesObservers) {
  Observable<std::string> status;
  std::string observed;
  Subscription token = status.observe([&](const std::string& value) { observed = value; });

  // The result is captured by value because the local variable ends when the background job
  // returns. status is captured by reference and lives until the test ends.
  dispatch::globalQueue(dispatch::QualityOfService::userInitiated).async([this, &status] {
    std::string result = "loaded";
    queue.async([&status, result] { status.set(result); });
  });

  // Runs the main queue until the observer has fired or the limit of 20.0 passes.
  EXPECT_TRUE(queue.runUntil([&] { return !observed.empty(); }, 20.0));
  EXPECT_EQ(observed, "loaded");
  // Waits for the background job to finish before status, which it refers to, goes out of scope.
  dispatch::ThreadPool::shared().waitUntilIdle();
}

}  // namespace
}  // namespace platform::publisher
