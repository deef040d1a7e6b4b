// Reads a host's event stream on a thread of its own, so that the test thread can drive the
// main queue meanwhile, and hands over the frames as they arrive.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::ui::host {

struct ReceivedEvent {
  std::string id;
  std::string data;
};

class EventReader {
 public:
  // Reads the stream at `path` (the host's "/<token>/events").
  EventReader(int port, std::string path, httplib::Headers headers = {})
      : client_("127.0.0.1", port) {
    client_.set_read_timeout(std::chrono::seconds(10));
    thread_ = std::thread([this, path, headers] {
      auto result = client_.Get(path, headers, [this](const char* data, std::size_t size) {
        return receive(std::string_view(data, size));
      });
      std::lock_guard lock(mutex_);
      if (result) status_ = result->status;
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~EventReader() {
    {
      std::lock_guard lock(mutex_);
      wanted_ = false;
    }
    client_.stop();
    thread_.join();
  }

  // Waits (at most a few seconds of real time) until `count` events arrived; true if they did.
  bool waitForEvents(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      return events_.size() >= count || ended_;
    }) && events_.size() >= count;
  }
  // Waits until the server ended the stream; true if it did.
  bool waitForEnd() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ended_; });
  }
  std::vector<ReceivedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // The response's status once the stream ended; 0 before.
  int status() const {
    std::lock_guard lock(mutex_);
    return status_;
  }
  std::string rawText() const {
    std::lock_guard lock(mutex_);
    return raw_;
  }

 private:
  bool receive(std::string_view chunk) {
    std::lock_guard lock(mutex_);
    raw_ += chunk;
    buffer_ += chunk;
    std::size_t end;
    while ((end = buffer_.find("\n\n")) != std::string::npos) {
      parseEvent(buffer_.substr(0, end));
      buffer_.erase(0, end + 2);
    }
    changed_.notify_all();
    return wanted_;
  }
  void parseEvent(const std::string& block) {
    ReceivedEvent event;
    bool hasData = false;
    std::size_t begin = 0;
    while (begin <= block.size()) {
      std::size_t end = block.find('\n', begin);
      if (end == std::string::npos) end = block.size();
      std::string line = block.substr(begin, end - begin);
      if (line.starts_with("id: ")) event.id = line.substr(4);
      if (line.starts_with("data: ")) {
        if (hasData) event.data += '\n';
        event.data += line.substr(6);
        hasData = true;
      }
      begin = end + 1;
    }
    if (hasData) events_.push_back(std::move(event));
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ReceivedEvent> events_;
  std::string raw_;
  std::string buffer_;
  bool wanted_ = true;
  bool ended_ = false;
  int status_ = 0;
  httplib::Client client_;
  std::thread thread_;
};

}  // namespace platform::ui::host
