// The process log: plain text lines on standard error, no levels, no categories.
// Safe from any thread. Tests capture the lines with a ScopedLogCapture.
//
//   platform::log::write("XLSX file is corrupted or does not exist");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

// Writes one line (a newline is added) to the process log.
void write(std::string_view line);

// Text from outside, fit for a log line or a terminal: in single quotes, with control and
// non-ASCII bytes as \xNN, so it can neither break the line nor pose as another.
std::string quoted(std::string_view text);

// While alive, lines go to this capture instead of standard error. Captures nest; the newest
// one receives the lines.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  // The lines written so far, oldest first.
  std::vector<std::string> lines() const;
  // True when some line equals `line` exactly.
  bool contains(std::string_view line) const;

 private:
  friend void write(std::string_view line);
  void append(std::string_view line);

  ScopedLogCapture* previous_;
  std::vector<std::string> lines_;
};

}  // namespace platform::log
