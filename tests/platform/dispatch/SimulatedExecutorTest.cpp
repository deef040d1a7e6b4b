/*
 * Checks that SimulatedExecutor makes background scheduling replayable. While it is installed,
 * loose tasks, a serial queue's tasks and main-queue tasks all run in an order fixed by the seed.
 * The same seed gives the same order twice, the serial queue and the main queue keep their own
 * orders, and different seeds give different interleavings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/SimulatedExecutor.h"

namespace platform::dispatch {
namespace {

// The order in which five independent tasks, a serial queue's three and two main-queue tasks
// ran under one seed.
std::string orderUnder(std::uint64_t seed) {
  MainQueue::shared().bind(std::make_shared<ManualClock>());
  SimulatedExecutor executor(seed);
  // While installed, the pool-less SerialQueue below runs through this executor, and
  // executor.runUntilIdle also drains the main-queue tasks, which is how all ten names end up in
  // the order.
  ScopedBackgroundExecutor installed(executor);
  std::string order;
  SerialQueue serial(QualityOfService::userInitiated);
  for (char name : std::string("abcde"))
    executor.async(QualityOfService::utility, [&order, name] { order += name; });
  for (char name : std::string("123")) serial.async([&order, name] { order += name; });
  for (char name : std::string("XY")) MainQueue::shared().async([&order, name] { order += name; });
  executor.runUntilIdle();
  return order;
}

TEST(SimulatedExecutorTest, OneSeedReplaysTheSameOrderAndKeepsWhatTheSystemOrders) {
  std::set<std::string> orders;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const std::string order = orderUnder(seed);
    EXPECT_EQ(order, orderUnder(seed)) << "seed " << seed;
    ASSERT_EQ(order.size(), 10u);
    EXPECT_LT(order.find('1'), order.find('2'));
    EXPECT_LT(order.find('2'), order.find('3'));
    EXPECT_LT(order.find('X'), order.find('Y'));
    orders.insert(order);
  }
  // More than 10 distinct orders out of 20 seeds show that the seed really changes the
  // interleaving.
  EXPECT_GT(orders.size(), 10u) << "seeds choose different interleavings";
}

}  // namespace
}  // namespace platform::dispatch
