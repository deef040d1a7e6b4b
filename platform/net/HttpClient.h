// The HTTP client: GET and POST requests on libcurl, run on one worker thread of the client's own.
// Every request's completion is called exactly once, on that worker thread, so a completion
// must not block for long (hand heavy work to a queue). A completion may start new requests.
// At most 6 connections go to one host and 64 in all; further requests wait for a free one,
// so a slow host holds up only its own requests.
//
//   HttpClient::shared().get({.url = address, .timeoutSeconds = 60},
//       [](std::optional<std::string> body, std::optional<HttpResponse> response,
//          std::optional<NetError> error) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/NetError.h"

namespace platform::net {

class HttpClient {
 public:
  // `body` holds the received bytes, or nothing when the response carried none (or failed).
  // `response` is present whenever the server answered, whatever the status code; `error`
  // is present exactly when the request failed.
  using Completion =
      std::function<void(std::optional<std::string> body, std::optional<HttpResponse> response,
                         std::optional<NetError> error)>;
  using RequestId = std::uint64_t;

  // The process-wide client, created on first use and kept until the process ends.
  static HttpClient& shared();

  // A client of its own (tests, or work that must not share the worker). Starts its thread.
  HttpClient();
  // Cancels what is still running (completions get `cancelled`) and joins the worker.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request and returns at once. Safe from any thread. While the client is being
  // destroyed, the completion is called at once with `cancelled`.
  RequestId get(HttpRequest request, Completion completion);
  // The same as a POST of `body`.
  RequestId post(HttpRequest request, HttpPostBody body, Completion completion);

  // Ends a request that has not completed yet; its completion gets `cancelled`. Does nothing
  // for an unknown or finished request.
  void cancel(RequestId id);

  // Empties the response cache. The client stores no responses, so there is nothing to drop;
  // this exists so that callers can state that no stale answer may be reused.
  void removeAllCachedResponses();

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace platform::net
