// The make-up of one demo photograph, drawn from a seed: a two-colour gradient sky, a band of
// stripes and a handful of soft circles. draw() paints it at a phase of its animation (0...1),
// where circles drift along small orbits and stripes slide, so frames of one scene loop.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/demo-photos/PhotoCanvas.h"

namespace ombri::tools {

class PhotoScene {
 public:
  PhotoScene(std::uint64_t seed, bool monochrome);

  // Paints the scene into the `height` rows of `canvas` from `top` on, at `phase`.
  void draw(PhotoCanvas& canvas, int top, int height, double phase) const;

 private:
  struct Circle {
    double x, y, radius, orbit, startAngle;  // fractions of the frame's width and angles
    PhotoColor color;
    double opacity;
  };
  void drawGradient(PhotoCanvas& canvas, int top, int height) const;
  void drawStripes(PhotoCanvas& canvas, int top, int height, double phase) const;
  void drawCircle(PhotoCanvas& canvas, int top, int height, const Circle& circle,
                  double phase) const;

  PhotoColor skyTop_;
  PhotoColor skyBottom_;
  PhotoColor stripeColor_;
  double gradientAngle_;
  double stripeAngle_;
  double stripePeriod_;  // fraction of the width
  double stripeBandStart_;
  double stripeBandEnd_;  // fractions of the height
  std::vector<Circle> circles_;
};

}  // namespace ombri::tools
