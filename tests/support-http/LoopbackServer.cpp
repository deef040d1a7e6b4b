#include "tests/support-http/LoopbackServer.h"

#include <stdexcept>

namespace ombri::test {

// One request per connection: otherwise stopping waits for idle keep-alive connections of
// clients that outlive the server (the process-wide HTTP client) to time out.
LoopbackServer::LoopbackServer() { server_.set_keep_alive_max_count(1); }

LoopbackServer::~LoopbackServer() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ < 0) throw std::runtime_error("could not bind a loopback port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only works once the accept loop runs; the port itself already accepts connections.
  while (!server_.is_running()) std::this_thread::yield();
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace ombri::test
