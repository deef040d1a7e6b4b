/*
 * Implements the canvas's two pixel writes on the row-major RGB byte vector: blend() mixes a
 * colour into one clipped pixel, and addGrain() perturbs every pixel from a seeded xorshift64
 * sequence.
 */
#include "tools/demo-photos/PhotoCanvas.h"

#include <algorithm>

namespace ombri::tools {
namespace {

constexpr int kGrainAmplitude = 9;

// Moves `under` toward `over` by `opacity`, clamped before the cast so stray values cannot wrap;
// e.g. under 100, over 200, opacity 0.3 gives 130.
std::uint8_t mixed(std::uint8_t under, double over, double opacity) {
  return static_cast<std::uint8_t>(std::clamp(under + (over - under) * opacity, 0.0, 255.0));
}

}  // namespace

void PhotoCanvas::blend(int x, int y, const PhotoColor& color, double opacity) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
  pixel[0] = mixed(pixel[0], color.red, opacity);
  pixel[1] = mixed(pixel[1], color.green, opacity);
  pixel[2] = mixed(pixel[2], color.blue, opacity);
}

void PhotoCanvas::addGrain(std::uint64_t seed) {
  // Setting the low bit keeps the state nonzero, because xorshift started at zero stays zero.
  std::uint64_t state = seed | 1;
  for (std::size_t at = 0; at + 2 < pixels_.size(); at += 3) {
    // xorshift64: fast and fixed, so the same seed always gives the same grain.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // state % 19 minus 9 gives an offset in -9...9; e.g. a remainder of 3 darkens the pixel by 6.
    int offset = static_cast<int>(state % (2 * kGrainAmplitude + 1)) - kGrainAmplitude;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      pixels_[at + channel] =
          static_cast<std::uint8_t>(std::clamp(pixels_[at + channel] + offset, 0, 255));
    }
  }
}

}  // namespace ombri::tools
