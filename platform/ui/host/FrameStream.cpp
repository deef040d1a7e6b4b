#include "platform/ui/host/FrameStream.h"

#include <string_view>

namespace platform::ui::host {

void FrameStream::publish(Frame frame) {
  {
    std::lock_guard lock(mutex_);
    if (current_ && frame.sequence <= current_->sequence) return;
    current_ = std::make_shared<const Frame>(std::move(frame));
  }
  changed_.notify_all();
}

FrameStream::SharedFrame FrameStream::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

FrameStream::SharedFrame FrameStream::waitForNewerThan(int sequence,
                                                       std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  bool newer = changed_.wait_for(
      lock, timeout, [&] { return closed_ || (current_ && current_->sequence > sequence); });
  if (!newer || closed_) return nullptr;
  return current_;
}

void FrameStream::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool FrameStream::isClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool FrameStream::tryOpenStream(std::size_t limit) {
  std::lock_guard lock(mutex_);
  if (closed_ || openStreams_ >= limit) return false;
  ++openStreams_;
  return true;
}

void FrameStream::closeStream() {
  std::lock_guard lock(mutex_);
  if (openStreams_ > 0) --openStreams_;
}

std::string FrameStream::eventText(const Frame& frame) {
  std::string text = "id: " + std::to_string(frame.sequence) + "\nevent: frame\n";
  text.reserve(text.size() + frame.html.size() + 64);
  std::string_view rest = frame.html;
  // Event streams end a line at CR, LF or CRLF; each line of the frame becomes a data line and
  // the page joins them with LF again.
  while (true) {
    std::size_t end = rest.find_first_of("\r\n");
    text += "data: ";
    text += rest.substr(0, end);
    text += '\n';
    if (end == std::string_view::npos) break;
    std::size_t next = end + 1;
    if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
    rest.remove_prefix(next);
  }
  text += '\n';
  return text;
}

}  // namespace platform::ui::host
