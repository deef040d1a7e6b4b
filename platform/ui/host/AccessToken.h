// The per-launch secret that every request to the browser host must carry: 32 random bytes
// from the kernel's CSPRNG, written as 64 lower-case hex digits. Comparison takes the same time
// wherever the first difference lies, so timing reveals nothing about the token.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Expected.h"

namespace platform::ui::host {

class AccessToken {
 public:
  static constexpr std::size_t kRandomBytes = 32;

  // A fresh token; fails only when the system's random source cannot be read.
  static Expected<AccessToken, std::string> generate();

  const std::string& text() const { return text_; }

  // True when `candidate` is exactly this token.
  bool matches(std::string_view candidate) const;

 private:
  explicit AccessToken(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace platform::ui::host
