// When the widget service asks a provider for its next timeline: never, once the last entry's
// date has passed, or after a given date.
#pragma once

#include <chrono>

namespace platform::widgetkit {

struct ReloadPolicy {
  enum class Type { never, atEnd, after };
  Type type = Type::atEnd;
  std::chrono::system_clock::time_point date{};  // read only for `after`

  static ReloadPolicy never() { return {Type::never, {}}; }
  static ReloadPolicy atEnd() { return {Type::atEnd, {}}; }
  static ReloadPolicy after(std::chrono::system_clock::time_point date) {
    return {Type::after, date};
  }
  bool operator==(const ReloadPolicy&) const = default;
};

}  // namespace platform::widgetkit
