#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/Transfer.h"

namespace platform::net {

namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

}  // namespace

// Owns the curl multi handle and the thread that drives it. Other threads only hand over new
// transfers and cancellations under the mutex and wake the thread.
class HttpClient::Worker {
 public:
  Worker() : multi_(curl_multi_init()) {
    // Requests beyond a host's share wait for one of its connections (without their time-out
    // running); other hosts keep connecting until the total is reached.
    curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
    curl_multi_setopt(multi_.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, kConnectionsInTotal);
    thread_ = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_.get());
    thread_.join();
  }

  RequestId add(HttpRequest request, Completion completion) {
    const RequestId id = nextId_++;
    auto transfer = std::make_unique<Transfer>(id, std::move(request), std::move(completion));
    {
      std::unique_lock lock(mutex_);
      if (stopping_) {
        // Started from a completion while the client shuts down: nothing will run it.
        lock.unlock();
        transfer->fail(NetError::withCode(NetErrorCode::cancelled));
        return id;
      }
      incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_.get());
    return id;
  }

  void cancel(RequestId id) {
    {
      std::lock_guard lock(mutex_);
      cancellations_.push_back(id);
    }
    curl_multi_wakeup(multi_.get());
  }

 private:
  void run() {
    for (;;) {
      if (!takeHandedOver()) break;
      int stillRunning = 0;
      curl_multi_perform(multi_.get(), &stillRunning);
      completeFinished();
      curl_multi_poll(multi_.get(), nullptr, 0, kIdlePollMilliseconds, nullptr);
    }
    cancelEverything();
  }

  // Starts new transfers and applies cancellations. False once the client is stopping.
  bool takeHandedOver() {
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<RequestId> cancellations;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        for (auto& transfer : incoming_) pending_.push_back(std::move(transfer));
        incoming_.clear();
        return false;
      }
      incoming.swap(incoming_);
      cancellations.swap(cancellations_);
    }
    for (auto& transfer : incoming) start(std::move(transfer));
    for (RequestId id : cancellations) cancelRunning(id);
    return true;
  }

  void start(std::unique_ptr<Transfer> transfer) {
    if (transfer->refusal()) {
      transfer->fail(*transfer->refusal());
      return;
    }
    if (curl_multi_add_handle(multi_.get(), transfer->handle()) != CURLM_OK) {
      transfer->fail(NetError::withCode(NetErrorCode::unknown));
      return;
    }
    CURL* handle = transfer->handle();
    running_.emplace(handle, std::move(transfer));
  }

  void cancelRunning(RequestId id) {
    for (auto it = running_.begin(); it != running_.end(); ++it) {
      if (it->second->id() != id) continue;
      auto transfer = std::move(it->second);
      running_.erase(it);
      curl_multi_remove_handle(multi_.get(), transfer->handle());
      transfer->fail(NetError::withCode(NetErrorCode::cancelled));
      return;
    }
  }

  void completeFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* handle = message->easy_handle;
      const CURLcode result = message->data.result;
      auto found = running_.find(handle);
      if (found == running_.end()) continue;
      auto transfer = std::move(found->second);
      running_.erase(found);
      curl_multi_remove_handle(multi_.get(), handle);
      transfer->finish(result);
    }
  }

  void cancelEverything() {
    for (auto& [handle, transfer] : running_) {
      curl_multi_remove_handle(multi_.get(), handle);
      transfer->fail(NetError::withCode(NetErrorCode::cancelled));
    }
    running_.clear();
    for (auto& transfer : pending_) transfer->fail(NetError::withCode(NetErrorCode::cancelled));
    pending_.clear();
  }

  // Transfers run at least this often even when idle, so that their time-outs are checked.
  static constexpr int kIdlePollMilliseconds = 1000;
  // What browsers allow per host, and room for many hosts at once.
  static constexpr long kConnectionsPerHost = 6;
  static constexpr long kConnectionsInTotal = 64;

  std::unique_ptr<CURLM, MultiDeleter> multi_;
  std::atomic<RequestId> nextId_{1};
  std::mutex mutex_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  std::vector<RequestId> cancellations_;
  // Worker-thread state: no lock needed.
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> running_;
  std::vector<std::unique_ptr<Transfer>> pending_;
  std::thread thread_;
};

HttpClient& HttpClient::shared() {
  // Never destroyed: completions may still run while static objects are torn down.
  static HttpClient* client = new HttpClient();
  return *client;
}

HttpClient::HttpClient() {
  initialiseCurlOnce();
  worker_ = std::make_unique<Worker>();
}

HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::get(HttpRequest request, Completion completion) {
  return worker_->add(std::move(request), std::move(completion));
}

HttpClient::RequestId HttpClient::post(HttpRequest request, HttpPostBody body,
                                       Completion completion) {
  request.postBody = std::move(body);
  return worker_->add(std::move(request), std::move(completion));
}

void HttpClient::cancel(RequestId id) { worker_->cancel(id); }

void HttpClient::removeAllCachedResponses() {}

}  // namespace platform::net
