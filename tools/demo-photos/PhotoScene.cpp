/*
 * Builds one scene's fixed parameters from a seed and paints them. The constructor draws every
 * colour, angle and circle from a splitmix64 sequence in a fixed order, and draw() paints the
 * gradient, then the stripes, then the circles into one horizontal band of the canvas. Colours
 * come from hue, saturation and value, turned to grey by luma for monochrome recipes. Phase moves
 * only the stripes and the circles, and phases 0 and 1 give the same frame, so the animation
 * loops.
 */
#include "tools/demo-photos/PhotoScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ombri::tools {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A fixed generator and fixed mappings (not the standard distributions, whose results differ
// between libraries), so a seed gives the same picture everywhere.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  // The top 53 bits of the mixed value divided by 2^53 give a result in [0, 1) at full double
  // precision.
  double unit() {  // 0...1, splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<double>((z ^ (z >> 31)) >> 11) / static_cast<double>(1ull << 53);
  }
  double between(double low, double high) { return low + (high - low) * unit(); }

 private:
  std::uint64_t state_;
};

// h picks one of six sectors of the hue circle, c is the chroma, x the rising or falling second
// component, and m lifts all three to the value; e.g. hue 0.25, s 1, v 1 gives h 1.5, sector 1, c
// 1, x 0.5 and so (127.5, 255, 0).
PhotoColor fromHue(double hue, double saturation, double value) {
  // Callers add offsets to the hue, and fmod wraps hues above 1 back onto the circle.
  double h = std::fmod(hue, 1.0) * 6;
  double c = value * saturation;
  double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double m = value - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {(r + m) * 255, (g + m) * 255, (b + m) * 255};
}

PhotoColor grey(const PhotoColor& color) {
  // Rec. 601 luma weights; all three channels get that value, so the grey keeps the colour's
  // brightness.
  double luma = 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue;
  return {luma, luma, luma};
}

PhotoColor mix(const PhotoColor& a, const PhotoColor& b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
          a.blue + (b.blue - a.blue) * t};
}

}  // namespace

PhotoScene::PhotoScene(std::uint64_t seed, bool monochrome) {
  SeededRandom random(seed);
  // The order of the draws below fixes each picture for its seed; inserting or moving a draw
  // changes every value after it.
  double hue = random.unit();
  auto tone = [&](PhotoColor color) { return monochrome ? grey(color) : color; };
  skyTop_ = tone(fromHue(hue, random.between(0.3, 0.8), random.between(0.55, 0.95)));
  // The bottom sky colour is 0.1...0.45 further round the hue circle than the top, and the stripes
  // take the opposite hue (+0.5).
  skyBottom_ = tone(fromHue(hue + random.between(0.1, 0.45), random.between(0.3, 0.9),
                            random.between(0.15, 0.6)));
  stripeColor_ = tone(fromHue(hue + 0.5, random.between(0.2, 0.7), random.between(0.3, 1.0)));
  gradientAngle_ = random.between(0, kTau);
  stripeAngle_ = random.between(0, kTau);
  stripePeriod_ = random.between(0.02, 0.08);
  stripeBandStart_ = random.between(0.1, 0.6);
  // The band starts 10...60% down and covers 15...35% of the height, so it ends at most 95% down.
  stripeBandEnd_ = stripeBandStart_ + random.between(0.15, 0.35);
  // unit() stays below 1, so there are 4 to 9 circles.
  int circleCount = 4 + static_cast<int>(random.unit() * 6);
  for (int i = 0; i < circleCount; ++i) {
    circles_.push_back({.x = random.unit(),
                        .y = random.between(0.05, 0.65),
                        .radius = random.between(0.03, 0.22),
                        .orbit = random.between(0.01, 0.06),
                        .startAngle = random.between(0, kTau),
                        .color = tone(fromHue(hue + random.between(-0.25, 0.25),
                                              random.between(0.4, 1.0), random.between(0.5, 1.0))),
                        .opacity = random.between(0.35, 0.85)});
  }
}

void PhotoScene::draw(PhotoCanvas& canvas, int top, int height, double phase) const {
  drawGradient(canvas, top, height);
  drawStripes(canvas, top, height, phase);
  for (const Circle& circle : circles_) drawCircle(canvas, top, height, circle, phase);
}

void PhotoScene::drawGradient(PhotoCanvas& canvas, int top, int height) const {
  double dx = std::cos(gradientAngle_);
  double dy = std::sin(gradientAngle_);
  // span is the frame's extent along the gradient direction and start its smallest projection, so
  // t runs from 0 at one corner to 1 at the opposite corner; e.g. angle 0 on a band 400 wide gives
  // span 400, start 0 and t = x / 400.
  double span = std::fabs(dx) * canvas.width() + std::fabs(dy) * height;
  double start = std::min(0.0, dx * canvas.width()) + std::min(0.0, dy * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      double t = (x * dx + y * dy - start) / span;
      canvas.blend(x, top + y, mix(skyTop_, skyBottom_, t), 1.0);
    }
  }
}

void PhotoScene::drawStripes(PhotoCanvas& canvas, int top, int height, double phase) const {
  // The band's limits are fractions of this frame's height and rows count from the frame's top, so
  // every frame of a stacked canvas gets its stripes at the same place.
  int first = static_cast<int>(stripeBandStart_ * height);
  int last = std::min(height, static_cast<int>(stripeBandEnd_ * height));
  double period = stripePeriod_ * canvas.width();
  double dx = std::cos(stripeAngle_);
  double dy = std::sin(stripeAngle_);
  for (int y = first; y < last; ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // The projection is measured in periods; positions whose fractional part is below 0.5 are
      // painted, so stripes and gaps are equally wide, and a phase of 1 slides them by exactly one
      // period.
      double position = (x * dx + y * dy) / period + phase;
      if (position - std::floor(position) < 0.5) canvas.blend(x, top + y, stripeColor_, 0.3);
    }
  }
}

void PhotoScene::drawCircle(PhotoCanvas& canvas, int top, int height, const Circle& circle,
                            double phase) const {
  double angle = circle.startAngle + phase * kTau;
  double width = canvas.width();
  double cx = (circle.x + circle.orbit * std::cos(angle)) * width;
  // Both orbit offsets scale with the width, so the orbit stays circular on frames that are not
  // square; only the centre's y scales with the height.
  double cy = circle.y * height + circle.orbit * std::sin(angle) * width;
  double radius = circle.radius * width;
  // Opacity falls to zero over the last softEdge pixels inside the radius, and at least 2 pixels,
  // so small circles still get a soft rim.
  double softEdge = std::max(2.0, radius * 0.08);
  // The bounding box is clipped to this frame's rows and the canvas's columns, so a circle never
  // paints into a neighbouring frame.
  int y0 = std::max(0, static_cast<int>(cy - radius));
  int y1 = std::min(height - 1, static_cast<int>(cy + radius));
  int x0 = std::max(0, static_cast<int>(cx - radius));
  int x1 = std::min(canvas.width() - 1, static_cast<int>(cx + radius));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      double distance = std::hypot(x - cx, y - cy);
      double edge = std::clamp((radius - distance) / softEdge, 0.0, 1.0);
      if (edge > 0) canvas.blend(x, top + y, circle.color, circle.opacity * edge);
    }
  }
}

}  // namespace ombri::tools
