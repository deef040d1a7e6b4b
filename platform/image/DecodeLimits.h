// The caps that decoding checks against an image's declared dimensions before any pixel is
// decoded, so a file claiming enormous dimensions fails cheaply instead of exhausting memory.
#pragma once

#include <cstdint>

namespace platform::image {

struct DecodeLimits {
  std::uint64_t maximumPixelsPerFrame = 64ull * 1000 * 1000;  // default: 64 megapixels
  std::uint64_t maximumTotalPixels = 256ull * 1000 * 1000;    // all frames of an animation
  int maximumFrames = 1000;
};

}  // namespace platform::image
