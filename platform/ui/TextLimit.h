// How much text a field takes from the page. A longer text is cut to the longest prefix that
// fits, at a character boundary, so the field keeps what fits and nothing unbounded reaches a
// screen or a store.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ui {

struct TextLimit {
  std::size_t characters = 0;  // Unicode code points
  std::size_t bytes = 0;       // UTF-8 bytes

  // One-line fields and search fields: 1,000 characters.
  static constexpr TextLimit field() { return {1000, 4000}; }
  // Text editors (a note): 1 MiB.
  static constexpr TextLimit editor() { return {1024 * 1024, 1024 * 1024}; }

  // `text` cut to fit; unchanged when it fits.
  std::string cut(std::string_view text) const;
};

}  // namespace platform::ui
