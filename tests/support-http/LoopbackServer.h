// An HTTP server on 127.0.0.1 for tests: register handlers on server(), then start(); the
// server runs on its own thread until the object is destroyed. Never reachable from outside.
//
//   LoopbackServer server;
//   server.server().Get("/a", [](const httplib::Request&, httplib::Response& r) {
//     r.set_content("hi", "text/plain");
//   });
//   server.start();
//   client.get({.url = server.url("/a")}, ...);
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace ombri::test {

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }
  // Binds to a free port and starts serving; returns once requests are accepted.
  void start();
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path) const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
};

}  // namespace ombri::test
