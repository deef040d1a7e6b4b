#include "platform/ui/host/FrameStream.h"

#include <string_view>

namespace platform::ui::host {

void FrameStream::publish(Frame frame) {
  {
    std::lock_guard lock(mutex_);
    if (closed_ || (current_ && frame.sequence <= current_->sequence)) return;
    current_ = std::make_shared<const Frame>(std::move(frame));
  }
  notify();
}

FrameStream::SharedFrame FrameStream::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void FrameStream::close() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  notify();
}

bool FrameStream::isClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void FrameStream::setObserver(std::function<void()> observer) {
  std::lock_guard lock(mutex_);
  observer_ =
      observer ? std::make_shared<const std::function<void()>>(std::move(observer)) : nullptr;
}

// The observer runs outside the lock, so it may read the frame it is told about.
void FrameStream::notify() const {
  std::shared_ptr<const std::function<void()>> observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
  }
  if (observer) (*observer)();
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
