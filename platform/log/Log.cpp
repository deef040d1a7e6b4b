/*
 * Sends each log line either to standard error or to the newest ScopedLogCapture. One mutex guards
 * the current-capture pointer, every capture's lines and the write to standard error. Each capture
 * keeps the one before it in previous_: the constructor makes itself current, and the destructor
 * puts the earlier one back.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform::log {
namespace {

std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

ScopedLogCapture*& currentCapture() {
  static ScopedLogCapture* capture = nullptr;
  return capture;
}

}  // namespace

void write(std::string_view line) {
  std::lock_guard lock(logMutex());
  if (ScopedLogCapture* capture = currentCapture()) {
    // append takes no lock of its own and relies on write already holding the mutex.
    capture->append(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

std::string quoted(std::string_view text) {
  std::string shown = "'";
  for (unsigned char byte : text) {
    if (byte >= 0x20 && byte < 0x7f) {
      shown.push_back(static_cast<char>(byte));
    } else {
      char escape[5];
      // Each escape is four characters plus the terminator, so five bytes fit exactly: byte 0x0A
      // becomes \x0A. DEL (0x7F) is escaped too.
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    }
  }
  return shown + "'";
}

ScopedLogCapture::ScopedLogCapture() {
  std::lock_guard lock(logMutex());
  previous_ = currentCapture();
  currentCapture() = this;
}

ScopedLogCapture::~ScopedLogCapture() {
  std::lock_guard lock(logMutex());
  currentCapture() = previous_;
}

std::vector<std::string> ScopedLogCapture::lines() const {
  std::lock_guard lock(logMutex());
  return lines_;
}

bool ScopedLogCapture::contains(std::string_view line) const {
  std::lock_guard lock(logMutex());
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void ScopedLogCapture::append(std::string_view line) { lines_.emplace_back(line); }

}  // namespace platform::log
