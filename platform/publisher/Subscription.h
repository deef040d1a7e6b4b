// The token of one subscription to a PassthroughSubject or an Observable. The subscription lasts
// as long as the token: destroying it (or calling cancel()) ends it, so subscribers keep the
// token as a member and never unregister by hand. Move-only.
//
//   refreshOutcomes_ = catalogueRefreshEvents().subscribe([this](const Outcome& o) { show(o); });
#pragma once

#include <functional>
#include <memory>

namespace platform::publisher {

class Subscription {
 public:
  // A token that holds no subscription.
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~Subscription() { cancel(); }
  Subscription(Subscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
    other.cancel_ = nullptr;
  }
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Ends the subscription. Once it returns, the subscriber is not called again, even by a send
  // on another thread (a delivery in progress there is waited for). Safe to call from inside the
  // subscriber itself.
  void cancel();

  bool isActive() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

}  // namespace platform::publisher
