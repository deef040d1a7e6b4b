// The newest frame of a window, handed from the main queue (which renders) to the HTTP
// server's thread (which pushes it to the open event streams). Holds one frame, no history: a
// stream that falls behind skips to the newest frame. Safe from any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/Frame.h"

namespace platform::ui::host {

class FrameStream {
 public:
  using SharedFrame = std::shared_ptr<const Frame>;

  // Replaces the newest frame and tells the observer. A frame not newer than the current one
  // is dropped.
  void publish(Frame frame);

  // The newest frame; null before the first publish.
  SharedFrame current() const;

  // Ends the stream for good (the observer is told); later publishes are dropped.
  void close();
  bool isClosed() const;

  // Called on the publishing thread after each new frame and after close; it must return at
  // once (hand the frame on to another thread). Replaces any earlier observer; null removes it.
  void setObserver(std::function<void()> observer);

  // The frame as one server-sent event: "id: <sequence>", "event: frame" and one "data:" line
  // per line of the HTML, ended by a blank line.
  static std::string eventText(const Frame& frame);

 private:
  void notify() const;

  mutable std::mutex mutex_;
  SharedFrame current_;
  bool closed_ = false;
  std::shared_ptr<const std::function<void()>> observer_;
};

}  // namespace platform::ui::host
