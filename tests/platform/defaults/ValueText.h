// A readable, exact text of a preference value, so that tests and the probe process can compare
// values by text: bytes in hex, reals in full precision, containers nested in brackets.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/defaults/Value.h"

namespace platform::defaults::testing {

inline std::string valueText(const Value& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, Bytes>) {
          std::string hex = "bytes:";
          char digits[3];
          for (unsigned char byte : held.contents) {
            std::snprintf(digits, sizeof digits, "%02x", byte);
            hex += digits;
          }
          return hex;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return "text:" + held;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return "integer:" + std::to_string(held);
        } else if constexpr (std::is_same_v<T, double>) {
          char digits[40];
          std::snprintf(digits, sizeof digits, "%.17g", held);
          return std::string("real:") + digits;
        } else if constexpr (std::is_same_v<T, bool>) {
          return held ? "bool:true" : "bool:false";
        } else if constexpr (std::is_same_v<T, Value::Array>) {
          std::string text = "[";
          for (const Value& element : held) text += valueText(element) + ",";
          return text + "]";
        } else {
          std::string text = "{";
          for (const auto& [key, element] : held) text += key + "=" + valueText(element) + ",";
          return text + "}";
        }
      },
      value.storage());
}

}  // namespace platform::defaults::testing

namespace platform::defaults {

// Lets test failures show values as text.
inline void PrintTo(const Value& value, std::ostream* stream) {
  *stream << testing::valueText(value);
}

}  // namespace platform::defaults
