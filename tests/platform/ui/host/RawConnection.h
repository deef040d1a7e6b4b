// A plain TCP connection to a host on 127.0.0.1, for tests that must send what no HTTP
// client would: floods of header lines, headers a byte at a time, bodies past their limit.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace platform::ui::host {

class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
  }
  ~RawConnection() { close(); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool isConnected() const { return fd_ >= 0; }

  // Sends all of `bytes`; false once the peer has closed or reset the connection.
  bool send(std::string_view bytes) {
    while (!bytes.empty() && fd_ >= 0) {
      ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return fd_ >= 0;
  }

  // Everything the peer sends until it closes the connection or `limit` passes without a byte.
  std::string readUntilClosed(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::string received;
    char buffer[4096];
    while (fd_ >= 0) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, static_cast<int>(limit.count())) <= 0) break;
      ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
      if (count <= 0) {
        closedByPeer_ = true;
        break;
      }
      received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
  }

  // True once readUntilClosed() saw the peer close the connection.
  bool closedByPeer() const { return closedByPeer_; }

 private:
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  bool closedByPeer_ = false;
};

}  // namespace platform::ui::host
