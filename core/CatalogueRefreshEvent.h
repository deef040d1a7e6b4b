// The outcome of one catalogue download, as the settings screen shows it: success with the time
// it was reported, or failure with the error. Sent on the process-wide catalogueRefreshEvents(),
// which keeps no history: an outcome sent while nobody listens is lost.
//
//   auto token = catalogueRefreshEvents().subscribe([](const CatalogueRefreshEvent& event) {
//     if (auto* failure = event.failure()) show(failure->error.description);
//   });
#pragma once

#include <chrono>
#include <variant>

#include "platform/net/NetError.h"
#include "platform/publisher/PassthroughSubject.h"

namespace ombri {

struct CatalogueRefreshEvent {
  struct Success {
    std::chrono::system_clock::time_point date;
  };
  struct Failure {
    platform::net::NetError error;
  };

  std::variant<Success, Failure> outcome;

  static CatalogueRefreshEvent succeeded(std::chrono::system_clock::time_point date) {
    return {Success{date}};
  }
  static CatalogueRefreshEvent failed(platform::net::NetError error) {
    return {Failure{std::move(error)}};
  }

  // Nothing unless the outcome is of that kind.
  const Success* success() const { return std::get_if<Success>(&outcome); }
  const Failure* failure() const { return std::get_if<Failure>(&outcome); }
};

// The one process-wide publisher of refresh outcomes. Safe to send and subscribe on any thread.
platform::publisher::PassthroughSubject<CatalogueRefreshEvent>& catalogueRefreshEvents();

}  // namespace ombri
