// An HTTP/1.1 server on 127.0.0.1 that bounds every connection (header bytes, fields and
// time, body bytes and time, write time, open connections; see ConnectionLimits) and holds no
// thread for any client: one thread of its own runs every connection on an event loop. Routes
// see a request's header first and may refuse it before its body is read.
//
//   BoundedHttpServer server(ConnectionLimits{}, {
//       .screen = [](const HostRequest& head) {
//         if (!allowed(head)) return RequestPlan::refuse(HostResponse::text(403, "Forbidden"));
//         return RequestPlan::readBody();
//       },
//       .handle = [](HostRequest request, std::shared_ptr<HostExchange> exchange) {
//         exchange->respond(HostResponse::text(200, "Hello"));
//       }});
//   auto port = server.listen(0);   // then set up what the handlers need to know of the port
//   server.serve();
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/Expected.h"
#include "platform/ui/host/ConnectionLimits.h"
#include "platform/ui/host/HostExchange.h"
#include "platform/ui/host/HostRequest.h"
#include "platform/ui/host/HostResponse.h"
#include "platform/ui/host/RequestPlan.h"

namespace platform::ui::host {

struct HttpHandlers {
  // On the server's thread once a request's header is in: what to do with its body, or the
  // answer that refuses it unread (the connection then ends).
  std::function<RequestPlan(const HostRequest& head)> screen;
  // On the server's thread with the whole request. Must not block: answer through the
  // exchange at once, or later from another thread.
  std::function<void(HostRequest request, std::shared_ptr<HostExchange> exchange)> handle;
};

class BoundedHttpServer {
 public:
  BoundedHttpServer(ConnectionLimits limits, HttpHandlers handlers);
  // Stops the server if it still runs.
  ~BoundedHttpServer();
  BoundedHttpServer(const BoundedHttpServer&) = delete;
  BoundedHttpServer& operator=(const BoundedHttpServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: the system picks); returns the port. Connections wait
  // until serve(). Fails when the port cannot be had or the server listens already.
  Expected<int, std::string> listen(int port);
  // Serves on a thread of its own. After a successful listen(), once.
  void serve();
  // Ends every connection and the server's thread. Safe to call twice.
  void stop();

  // Runs `work` on the server's thread. Any thread; dropped once stopped.
  void post(std::function<void()> work);
  // Runs `work` on the server's thread every `interval` while it serves. Before start().
  void repeat(std::chrono::milliseconds interval, std::function<void()> work);

  // Connections open now. Any thread.
  std::size_t openConnections() const;

 private:
  std::shared_ptr<HttpServerCore> core_;
  std::thread thread_;
};

}  // namespace platform::ui::host
