// One open event stream to a page. It holds at most one event waiting behind the one being
// written, so a page that stops reading costs one event of memory, never a growing queue: each
// frame replaces the frame before it. Server's thread only.
#pragma once

#include <memory>
#include <string>

namespace platform::ui::host {

class HttpConnection;

class HostEventStream {
 public:
  explicit HostEventStream(std::weak_ptr<HttpConnection> connection)
      : connection_(std::move(connection)) {}

  // Sends `text`, replacing an event still waiting to be written.
  void send(std::shared_ptr<const std::string> text);
  // Sends `text` only when nothing is being written or waiting (heartbeats).
  void sendIfIdle(std::shared_ptr<const std::string> text);
  // Ends the stream and its connection.
  void close();
  bool isOpen() const;

 private:
  std::weak_ptr<HttpConnection> connection_;
};

}  // namespace platform::ui::host
