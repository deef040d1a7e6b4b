// The newest frame of a window, handed from the main queue (which renders) to the HTTP server's
// threads (which push it to the open event streams). Holds one frame, no history: a stream
// that falls behind skips to the newest frame. Safe from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ui/Frame.h"

namespace platform::ui::host {

class FrameStream {
 public:
  using SharedFrame = std::shared_ptr<const Frame>;

  // Replaces the newest frame and wakes every waiting stream. A frame not newer than the
  // current one is dropped.
  void publish(Frame frame);

  // The newest frame; null before the first publish.
  SharedFrame current() const;

  // Waits until a frame with a sequence above `sequence` is there, the stream is closed, or
  // `timeout` passes; returns that frame, or null on close or time-out.
  SharedFrame waitForNewerThan(int sequence, std::chrono::milliseconds timeout) const;

  // Wakes every waiter for good; later waits return at once.
  void close();
  bool isClosed() const;

  // Counts open streams so that a page cannot take every server thread: false, taking
  // nothing, when `limit` streams are open already.
  bool tryOpenStream(std::size_t limit);
  void closeStream();

  // The frame as one server-sent event: "id: <sequence>", "event: frame" and one "data:" line
  // per line of the HTML, ended by a blank line.
  static std::string eventText(const Frame& frame);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  SharedFrame current_;
  bool closed_ = false;
  std::size_t openStreams_ = 0;
};

}  // namespace platform::ui::host
