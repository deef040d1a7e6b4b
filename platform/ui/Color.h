// The system colours a view can be drawn in. The page maps each to a CSS class whose value
// follows the light or dark appearance.
#pragma once

namespace platform::ui {

// Each enumerator has a Color constant of the same name below, which pairs it with full opacity.
enum class SystemColor {
  accent,
  primary,
  secondary,
  tertiary,
  red,
  orange,
  yellow,
  green,
  mint,
  teal,
  cyan,
  blue,
  indigo,
  purple,
  pink,
  brown,
  gray,
  gray2,
  gray3,
  black,
  white,
  clear,
  systemBackground,
  secondarySystemBackground,
  systemGroupedBackground,
  systemFill,
  secondarySystemFill,
  tertiarySystemFill,
  quaternarySystemFill,
  quinarySystemFill
};

// A system colour plus an opacity. Its members are constexpr, so colours can be built and compared
// at compile time. A default Color is primary at alpha 1.
struct Color {
  SystemColor name = SystemColor::primary;
  double alpha = 1.0;  // 0 (invisible) to 1

  // Replaces the opacity rather than scaling it: Color::black.withOpacity(0.1) is {black, 0.1},
  // and withOpacity(0.5) on that gives {black, 0.5}, not 0.05. The value is stored as given, with
  // no clamping to 0..1.
  constexpr Color withOpacity(double value) const { return {name, value}; }
  // Compares both name and alpha, so red at 0.5 differs from Color::red.
  friend constexpr bool operator==(const Color&, const Color&) = default;

  // Declared here but defined after the struct, because a static member of the class's own type
  // cannot be initialised while the class is still incomplete.
  static const Color accent, primary, secondary, tertiary, red, orange, yellow, green, mint, teal,
      cyan, blue, indigo, purple, pink, brown, gray, gray2, gray3, black, white, clear,
      systemBackground, secondarySystemBackground, systemGroupedBackground, systemFill,
      secondarySystemFill, tertiarySystemFill, quaternarySystemFill, quinarySystemFill;
};

// Each constant sets only the name, so alpha keeps its default of 1.0.
inline constexpr Color Color::accent{SystemColor::accent};
inline constexpr Color Color::primary{SystemColor::primary};
inline constexpr Color Color::secondary{SystemColor::secondary};
inline constexpr Color Color::tertiary{SystemColor::tertiary};
inline constexpr Color Color::red{SystemColor::red};
inline constexpr Color Color::orange{SystemColor::orange};
inline constexpr Color Color::yellow{SystemColor::yellow};
inline constexpr Color Color::green{SystemColor::green};
inline constexpr Color Color::mint{SystemColor::mint};
inline constexpr Color Color::teal{SystemColor::teal};
inline constexpr Color Color::cyan{SystemColor::cyan};
inline constexpr Color Color::blue{SystemColor::blue};
inline constexpr Color Color::indigo{SystemColor::indigo};
inline constexpr Color Color::purple{SystemColor::purple};
inline constexpr Color Color::pink{SystemColor::pink};
inline constexpr Color Color::brown{SystemColor::brown};
inline constexpr Color Color::gray{SystemColor::gray};
inline constexpr Color Color::gray2{SystemColor::gray2};
inline constexpr Color Color::gray3{SystemColor::gray3};
inline constexpr Color Color::black{SystemColor::black};
inline constexpr Color Color::white{SystemColor::white};
inline constexpr Color Color::clear{SystemColor::clear};
inline constexpr Color Color::systemBackground{SystemColor::systemBackground};
inline constexpr Color Color::secondarySystemBackground{SystemColor::secondarySystemBackground};
inline constexpr Color Color::systemGroupedBackground{SystemColor::systemGroupedBackground};
inline constexpr Color Color::systemFill{SystemColor::systemFill};
inline constexpr Color Color::secondarySystemFill{SystemColor::secondarySystemFill};
inline constexpr Color Color::tertiarySystemFill{SystemColor::tertiarySystemFill};
inline constexpr Color Color::quaternarySystemFill{SystemColor::quaternarySystemFill};
inline constexpr Color Color::quinarySystemFill{SystemColor::quinarySystemFill};

}  // namespace platform::ui
