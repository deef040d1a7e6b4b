// An RGB picture being drawn: 8-bit pixels, rows top to bottom, with the few strokes the demo
// photographs are made of (blended gradients, soft circles, stripes, grain).
#pragma once

#include <cstdint>
#include <vector>

namespace ombri::tools {

struct PhotoColor {
  double red = 0;  // each 0...255
  double green = 0;
  double blue = 0;
};

class PhotoCanvas {
 public:
  PhotoCanvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {}

  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  // Blends `color` over the pixel at `opacity` (0...1); points outside are ignored.
  void blend(int x, int y, const PhotoColor& color, double opacity);
  // Adds the same small random offset to the three channels of every pixel, as film grain does.
  void addGrain(std::uint64_t seed);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace ombri::tools
