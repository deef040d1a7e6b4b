// CSS names of the colour and font vocabulary; the stylesheet defines one class per name.
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace platform::ui {

// Maps each system colour to its CSS name. addGradientColor puts the result after "--ui-", so
// SystemColor::systemBackground becomes var(--ui-system-background); changing a returned string
// changes which CSS variable gradients refer to.
std::string_view cssName(SystemColor color) {
  switch (color) {
    case SystemColor::accent:
      return "accent";
    case SystemColor::primary:
      return "primary";
    case SystemColor::secondary:
      return "secondary";
    case SystemColor::tertiary:
      return "tertiary";
    case SystemColor::red:
      return "red";
    case SystemColor::orange:
      return "orange";
    case SystemColor::yellow:
      return "yellow";
    case SystemColor::green:
      return "green";
    case SystemColor::mint:
      return "mint";
    case SystemColor::teal:
      return "teal";
    case SystemColor::cyan:
      return "cyan";
    case SystemColor::blue:
      return "blue";
    case SystemColor::indigo:
      return "indigo";
    case SystemColor::purple:
      return "purple";
    case SystemColor::pink:
      return "pink";
    case SystemColor::brown:
      return "brown";
    case SystemColor::gray:
      return "gray";
    case SystemColor::gray2:
      return "gray2";
    case SystemColor::gray3:
      return "gray3";
    case SystemColor::black:
      return "black";
    case SystemColor::white:
      return "white";
    case SystemColor::clear:
      return "clear";
    // Names made of several words are written in lower case and joined with hyphens instead of
    // camel case, so secondarySystemBackground gives secondary-system-background.
    case SystemColor::systemBackground:
      return "system-background";
    case SystemColor::secondarySystemBackground:
      return "secondary-system-background";
    case SystemColor::systemGroupedBackground:
      return "system-grouped-background";
    case SystemColor::systemFill:
      return "system-fill";
    case SystemColor::secondarySystemFill:
      return "secondary-system-fill";
    case SystemColor::tertiarySystemFill:
      return "tertiary-system-fill";
    case SystemColor::quaternarySystemFill:
      return "quaternary-system-fill";
    case SystemColor::quinarySystemFill:
      return "quinary-system-fill";
  }
  // Reached only for a value outside the listed enumerators, such as an integer cast to
  // SystemColor. Such a value gets the primary colour's name, so callers never receive an empty
  // name.
  return "primary";
}

// Text styles follow the same scheme: largeTitle gives large-title, while numbered styles keep the
// digit attached, so title2 stays title2.
std::string_view cssName(TextStyle style) {
  switch (style) {
    case TextStyle::largeTitle:
      return "large-title";
    case TextStyle::title:
      return "title";
    case TextStyle::title2:
      return "title2";
    case TextStyle::title3:
      return "title3";
    case TextStyle::headline:
      return "headline";
    case TextStyle::subheadline:
      return "subheadline";
    case TextStyle::body:
      return "body";
    case TextStyle::callout:
      return "callout";
    case TextStyle::footnote:
      return "footnote";
    case TextStyle::caption:
      return "caption";
    case TextStyle::caption2:
      return "caption2";
  }
  // A value outside the listed text styles falls back to the body style's name.
  return "body";
}

// Each font design maps to its own name, already a single lowercase word.
std::string_view cssName(Design design) {
  switch (design) {
    case Design::standard:
      return "standard";
    case Design::monospaced:
      return "monospaced";
    case Design::rounded:
      return "rounded";
    case Design::serif:
      return "serif";
  }
  // A value outside the listed designs falls back to the standard design's name.
  return "standard";
}

// Weights that are one word stay as they are, and ultraLight is hyphenated to ultra-light.
std::string_view cssName(Weight weight) {
  switch (weight) {
    case Weight::ultraLight:
      return "ultra-light";
    case Weight::thin:
      return "thin";
    case Weight::light:
      return "light";
    case Weight::regular:
      return "regular";
    case Weight::medium:
      return "medium";
    case Weight::semibold:
      return "semibold";
    case Weight::bold:
      return "bold";
    case Weight::heavy:
      return "heavy";
    case Weight::black:
      return "black";
  }
  // A value outside the listed weights falls back to the regular weight's name.
  return "regular";
}

}  // namespace platform::ui
