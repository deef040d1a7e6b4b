// The small layout vocabulary of views: alignments, edges, axes, frames, shapes, grid columns.
#pragma once

#include <limits>
#include <optional>

namespace platform::ui {

// The padding a view gets when no amount is named, in points.
inline constexpr double kDefaultPadding = 16;
// A frame's maximum that means "as wide (or tall) as offered".
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Alignment {
  center,
  leading,
  trailing,
  top,
  bottom,
  topLeading,
  topTrailing,
  bottomLeading,
  bottomTrailing,
  firstTextBaseline,
  // A row's items share the baseline of their last lines, as a caption beside a symbol does.
  lastTextBaseline
};
enum class Axis { vertical, horizontal };
enum class TextAlignment { leading, center, trailing };
enum class TextCase { uppercase, lowercase };
enum class ImageScale { small, medium, large };

// A set of edges: Edges::top | Edges::bottom.
struct Edges {
  unsigned bits = 0;
  constexpr Edges operator|(Edges other) const { return {bits | other.bits}; }
  constexpr bool contains(Edges other) const { return (bits & other.bits) == other.bits; }
  friend constexpr bool operator==(Edges, Edges) = default;
  static const Edges top, leading, bottom, trailing, horizontal, vertical, all;
};
inline constexpr Edges Edges::top{1};
inline constexpr Edges Edges::leading{2};
inline constexpr Edges Edges::bottom{4};
inline constexpr Edges Edges::trailing{8};
inline constexpr Edges Edges::horizontal{2 | 8};
inline constexpr Edges Edges::vertical{1 | 4};
inline constexpr Edges Edges::all{15};

// A frame's sizes in points; unset sizes follow the content. Every member has a default, so
// designated initializers name only what they set: .frame({.maxWidth = kInfinity}).
struct FrameSize {
  std::optional<double> width{}, height{};
  std::optional<double> minWidth{}, maxWidth{}, minHeight{}, maxHeight{};
  Alignment alignment = Alignment::center;
};

struct RoundedRectangle {
  double cornerRadius = 0;
};

// One column definition of a lazy grid: fixed, flexible or adaptive (as many columns of at
// least `minimum` as fit).
struct GridItem {
  enum class Kind { fixed, flexible, adaptive };
  Kind kind = Kind::flexible;
  double minimum = 10;
  double maximum = kInfinity;
  double spacing = 8;
  static GridItem adaptive(double minimum, double maximum = kInfinity) {
    return {Kind::adaptive, minimum, maximum, 8};
  }
};

}  // namespace platform::ui
