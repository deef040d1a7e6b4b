// The horizontal size class: compact when the page is narrower than a phone's landscape
// width, regular otherwise. Screens choose their layout by it.
#pragma once

namespace platform::ui {

enum class SizeClass { compact, regular };

// Pages narrower than this (CSS px) are compact.
inline constexpr int kCompactWidthLimit = 700;

constexpr SizeClass sizeClassForWidth(int cssPixels) {
  return cssPixels < kCompactWidthLimit ? SizeClass::compact : SizeClass::regular;
}

}  // namespace platform::ui
