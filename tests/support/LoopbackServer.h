// An HTTP server on 127.0.0.1 for tests: register handlers on server(), then start(); the
// server runs on its own thread until the object is destroyed. Never reachable from outside.
// The https form serves a throwaway self-signed certificate, which a verifying client refuses.
//
//   LoopbackServer server;
//   server.server().Get("/a", [](const httplib::Request&, httplib::Response& r) {
//     r.set_content("hi", "text/plain");
//   });
//   server.start();
//   client.get({.url = server.url("/a")}, ...);
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace ombri::test {

enum class LoopbackScheme { http, httpsSelfSigned };

class LoopbackServer {
 public:
  explicit LoopbackServer(LoopbackScheme scheme = LoopbackScheme::http);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }
  // Binds to a free port and starts serving; returns once requests are accepted.
  void start();
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https) followed by `path`.
  std::string url(const std::string& path) const;

 private:
  struct Credentials;
  LoopbackScheme scheme_;
  std::unique_ptr<Credentials> credentials_;  // outlives server_
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
};

}  // namespace ombri::test
