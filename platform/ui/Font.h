// Text appearance: a text style (sizes follow the phone's, in points rendered as CSS px), a
// design (monospaced…) and a weight. Unset parts inherit from the enclosing view.
#pragma once

#include <optional>

namespace platform::ui {

enum class TextStyle {
  largeTitle,
  title,
  title2,
  title3,
  headline,
  subheadline,
  body,
  callout,
  footnote,
  caption,
  caption2
};
enum class Design { standard, monospaced, rounded, serif };
enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

struct Font {
  std::optional<TextStyle> style{};
  std::optional<Design> design{};
  std::optional<Weight> weight{};
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace platform::ui
