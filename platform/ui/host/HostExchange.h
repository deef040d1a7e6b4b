// The way back to the client of one request: answer it once, now or later and from any
// thread, or turn the connection into an event stream. An exchange dropped without an answer
// answers 500 itself, so no client waits for an answer that will never come.
//
//   void serve(HostRequest request, std::shared_ptr<HostExchange> exchange) {
//     GlobalQueue::shared(QualityOfService::utility).async([exchange] {
//       exchange->respond(HostResponse::text(200, "done"));
//     });
//   }
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/ui/host/HostEventStream.h"
#include "platform/ui/host/HostResponse.h"

namespace platform::ui::host {

class HttpConnection;
struct HttpServerCore;

class HostExchange {
 public:
  HostExchange(std::weak_ptr<HttpServerCore> core, std::weak_ptr<HttpConnection> connection);
  ~HostExchange();
  HostExchange(const HostExchange&) = delete;
  HostExchange& operator=(const HostExchange&) = delete;

  // Sends the answer; later calls are ignored. Any thread.
  void respond(HostResponse response);

  // Sends `head` (status and fields, no length) and keeps the connection open for events;
  // `onClosed` runs on the server's thread once the stream has ended for any reason. Server's
  // thread only (the route that opens a stream decides at once).
  std::shared_ptr<HostEventStream> openStream(HostResponse head, std::function<void()> onClosed);

 private:
  std::weak_ptr<HttpServerCore> core_;
  std::weak_ptr<HttpConnection> connection_;
  std::atomic<bool> answered_ = false;
};

}  // namespace platform::ui::host
