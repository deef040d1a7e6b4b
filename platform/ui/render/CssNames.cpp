/*
 * Turns the render enums into the lowercase, hyphenated names used in CSS classes. Appearance.cpp
 * adds a prefix to these names, such as ui-fg-, ui-font- or ui-weight-. listStyleClass and
 * roleClass return whole class names instead. Each switch lists every enumerator, and the return
 * after it gives a default for a value outside the enum: primary, body, standard, regular or
 * center. The ternary functions name one or two values and give the last name to every other
 * value.
 */
#include "platform/ui/render/CssNames.h"

namespace platform::ui::render {

// Multi-word colours become hyphenated, so secondarySystemFill gives "secondary-system-fill",
// while numbered greys keep their digit, as in "gray2".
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
  // Reached only for a value that matches none of the enumerators above.
  return "primary";
}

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
  return "body";
}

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
  return "standard";
}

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
  return "regular";
}

std::string_view cssName(Alignment alignment) {
  switch (alignment) {
    case Alignment::center:
      return "center";
    case Alignment::leading:
      return "leading";
    case Alignment::trailing:
      return "trailing";
    case Alignment::top:
      return "top";
    case Alignment::bottom:
      return "bottom";
    case Alignment::topLeading:
      return "top-leading";
    case Alignment::topTrailing:
      return "top-trailing";
    case Alignment::bottomLeading:
      return "bottom-leading";
    case Alignment::bottomTrailing:
      return "bottom-trailing";
    // The baselines differ from the enum names: firstTextBaseline gives plain "baseline" and
    // lastTextBaseline gives "last-baseline".
    case Alignment::firstTextBaseline:
      return "baseline";
    case Alignment::lastTextBaseline:
      return "last-baseline";
  }
  return "center";
}

// Any value other than uppercase gives "lower".
std::string_view cssName(TextCase textCase) {
  return textCase == TextCase::uppercase ? "upper" : "lower";
}

std::string_view cssName(TextAlignment alignment) {
  return alignment == TextAlignment::leading  ? "leading"
         : alignment == TextAlignment::center ? "center"
                                              : "trailing";
}

std::string_view cssName(ImageScale scale) {
  return scale == ImageScale::large ? "large" : scale == ImageScale::small ? "small" : "medium";
}

// Appearance.cpp calls this only for a transition other than none. Every value other than opacity
// and slide yields "scale".
std::string_view cssName(Transition transition) {
  return transition == Transition::opacity ? "opacity"
         : transition == Transition::slide ? "slide"
                                           : "scale";
}

// Returns a full class name. plain breaks out of the switch to share the fallback, so a value
// outside the enum is also drawn as a plain list.
std::string_view listStyleClass(ListStyle style) {
  switch (style) {
    case ListStyle::insetGrouped:
      return "ui-list-inset-grouped";
    case ListStyle::grouped:
      return "ui-list-grouped";
    case ListStyle::sidebar:
      return "ui-list-sidebar";
    case ListStyle::plain:
      break;
  }
  return "ui-list-plain";
}

// The leading space lets renderButton place the result right after "ui-button". none gives an
// empty string, so no class is added.
std::string_view roleClass(ButtonRole role) {
  switch (role) {
    case ButtonRole::none:
      return "";
    case ButtonRole::cancel:
      return " ui-role-cancel";
    case ButtonRole::destructive:
      return " ui-role-destructive";
  }
  return "";
}

}  // namespace platform::ui::render
