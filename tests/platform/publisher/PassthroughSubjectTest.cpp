/*
 * Checks PassthroughSubject delivery: a value reaches only the subscribers whose Subscription
 * token is alive when it is sent, and nothing is replayed to later subscribers. Each send reaches
 * every live subscriber in the order they subscribed. Delivery happens synchronously on the
 * sending thread. A token can still be cancelled after its subject is destroyed. Each test
 * subscribes lambdas that record into a local vector, sends values, and compares the recorded
 * sequence with the expected one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/publisher/PassthroughSubject.h"

namespace platform::publisher {
namespace {

// The sends before and after the inner block bracket the token's lifetime, so only "42" may
// arrive; leaving the block must end the subscription without an explicit cancel.
TEST(PassthroughSubjectTest, DeliversOnlyValuesSentWhileSubscribed) {
  PassthroughSubject<std::string> requests;
  std::vector<std::string> received;

  requests.send("sent before anyone listened");
  {
    Subscription token = requests.subscribe([&](const std::string& id) { received.push_back(id); });
    requests.send("42");
  }
  requests.send("sent after the token ended");

  EXPECT_EQ(received, std::vector<std::string>{"42"});
}

// The expected order interleaves per send: a send finishes with both subscribers before the next
// send starts.
TEST(PassthroughSubjectTest, DeliversEveryValueToEverySubscriberInSubscriptionOrder) {
  PassthroughSubject<int> outcomes;
  std::vector<std::string> received;
  Subscription first =
      outcomes.subscribe([&](int v) { received.push_back("first " + std::to_string(v)); });
  Subscription second =
      outcomes.subscribe([&](int v) { received.push_back("second " + std::to_string(v)); });

  outcomes.send(1);
  outcomes.send(2);

  EXPECT_EQ(received, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2"}));
}

TEST(PassthroughSubjectTest, TokenLifetimeDecidesTheSubscription) {
  PassthroughSubject<int> subject;
  std::vector<std::string> received;
  // name is captured by value so each callback keeps its own label after recordAs returns, while
  // received is shared by reference.
  auto recordAs = [&](std::string name) {
    return [&received, name](int v) { received.push_back(name + " " + std::to_string(v)); };
  };

  Subscription cancelled = subject.subscribe(recordAs("cancelled"));
  Subscription moved = subject.subscribe(recordAs("moved"));
  Subscription replaced = subject.subscribe(recordAs("replaced"));
  // Default-constructed so the lambda below can capture it by reference before it holds a
  // subscription; the callback then cancels its own token mid-delivery.
  Subscription selfCancelling;
  selfCancelling = subject.subscribe([&](int v) {
    received.push_back("self " + std::to_string(v));
    selfCancelling.cancel();
  });

  cancelled.cancel();
  // Moving the token carries the subscription with it, so "moved" keeps arriving through movedTo.
  Subscription movedTo = std::move(moved);
  // Assigning a new token over `replaced` ends the old subscription, so "replaced" never appears.
  // The replacement, subscribed last, is delivered last.
  replaced = subject.subscribe(recordAs("replacement"));
  subject.send(1);
  subject.send(2);

  // "self 1" is followed by "replacement 1": cancelling inside a callback does not disturb the
  // send in progress, but it stops the next one.
  EXPECT_EQ(received, (std::vector<std::string>{"moved 1", "self 1", "replacement 1", "moved 2",
                                                "replacement 2"}));
  EXPECT_FALSE(cancelled.isActive());
  EXPECT_TRUE(movedTo.isActive());
}

TEST(PassthroughSubjectTest, SendDeliversSynchronouslyOnTheSendingThread) {
  PassthroughSubject<int> outcomes;
  std::thread::id deliveredOn;
  Subscription token = outcomes.subscribe([&](int) { deliveredOn = std::this_thread::get_id(); });

  std::thread::id sender;
  // The check runs inside the thread before join, so it proves delivery finished before send
  // returned on that thread.
  std::thread([&] {
    sender = std::this_thread::get_id();
    outcomes.send(1);
    EXPECT_EQ(deliveredOn, sender);  // already delivered when send returns
  }).join();
}

TEST(PassthroughSubjectTest, TokenMayOutliveItsSubject) {
  auto subject = std::make_unique<PassthroughSubject<int>>();
  Subscription token = subject->subscribe([](int) {});
  // Destroying the subject first; the later cancel must not depend on it and still leaves the
  // token inactive.
  subject.reset();
  token.cancel();
  EXPECT_FALSE(token.isActive());
}

}  // namespace
}  // namespace platform::publisher
