// One request in flight inside the HTTP client: owns its curl easy handle, collects the
// body and headers, enforces the request's limits (time-out, body cap, address policy,
// redirects), and turns the outcome into the client's completion call. Internal to net.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.h"

namespace platform::net {

class Transfer {
 public:
  // Checks the address and prepares the handle. A refused request becomes a transfer that
  // only reports its error (refusal()), so that it too completes on the client's thread.
  Transfer(HttpClient::RequestId id, HttpRequest request, HttpClient::Completion completion);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  HttpClient::RequestId id() const { return id_; }
  CURL* handle() const { return easy_.get(); }
  const std::optional<NetError>& refusal() const { return refusal_; }

  // Calls the completion with the outcome of curl's `result`.
  void finish(CURLcode result);
  // Calls the completion with `error` alone.
  void fail(NetError error);

 private:
  using Clock = std::chrono::steady_clock;
  struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  void configure(const HttpRequest& request);
  void configureHeadersAndBody(const HttpRequest& request);
  void configureLimits(const HttpRequest& request);
  std::optional<HttpResponse> response() const;
  NetError errorFor(CURLcode result) const;
  std::string finalScheme() const;
  // False, remembering why, when the address policy refuses the numeric `address`.
  bool permits(const std::string& address);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  std::vector<std::pair<std::string, std::string>> responseHeaders() const;
  static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int onConnected(void* self, char* remoteAddress, char* localAddress, int remotePort,
                         int localPort);
  static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                        curl_off_t uploadTotal, curl_off_t uploaded);

  HttpClient::RequestId id_;
  HttpClient::Completion completion_;
  std::optional<NetError> refusal_;
  std::unique_ptr<CURL, EasyDeleter> easy_;
  std::unique_ptr<curl_slist, ListDeleter> requestHeaders_;
  std::size_t maximumBodyBytes_ = 0;
  bool bodyTooLarge_ = false;
  AddressPolicy addressPolicy_ = AddressPolicy::any;
  std::optional<NetError> refusedAddress_;
  bool startedSecure_ = false;
  Clock::duration stallTimeout_{};
  std::optional<Clock::time_point> lastProgress_;  // set once a connection is ready
  curl_off_t downloaded_ = 0;
  bool stalled_ = false;
  std::string body_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace platform::net
