#include "platform/ui/render/CssValues.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/ui/HtmlText.h"
#include "platform/ui/render/CssNames.h"

namespace platform::ui::render {
namespace {

constexpr double kPi = 3.14159265358979323846;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// The CSS gradient line runs across the whole box, from one edge (or corner) to the opposite
// one; the stops sit where the line from `start` to `end` puts them on it.
struct GradientLine {
  double angleDegrees = 180;  // CSS: 0 points up, 90 to the right
  double from = 0;            // where `start` falls on the CSS line, 0 to 1
  double length = 1;          // how much of the CSS line start..end covers
};

GradientLine gradientLine(UnitPoint start, UnitPoint end) {
  double x0 = finiteOr(start.x, 0.5), y0 = finiteOr(start.y, 0);
  double x1 = finiteOr(end.x, 0.5), y1 = finiteOr(end.y, 1);
  double dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return {};
  GradientLine line;
  line.angleDegrees = std::atan2(dx, -dy) * 180 / kPi;
  if (line.angleDegrees < 0) line.angleDegrees += 360;
  if (dx == 0) {  // straight down or up: exact on any box
    line.from = dy > 0 ? y0 : 1 - y0;
    line.length = std::abs(dy);
  } else if (dy == 0) {  // straight across
    line.from = dx > 0 ? x0 : 1 - x0;
    line.length = std::abs(dx);
  }
  return line;
}

}  // namespace

std::string cssColor(Color color) {
  std::string css = "var(--ui-";
  css += cssName(color.name);
  css += ")";
  if (color.alpha >= 1) return css;
  std::string mixed = "color-mix(in srgb, " + css + " ";
  appendCssNumber(mixed, std::clamp(color.alpha, 0.0, 1.0) * 100);
  mixed += "%, transparent)";
  return mixed;
}

std::string gradientStyle(const GradientData& data) {
  GradientLine line = gradientLine(data.start, data.end);
  std::string css = "background-image:linear-gradient(";
  appendCssNumber(css, line.angleDegrees);
  css += "deg";
  for (const GradientStop& stop : data.stops) {
    css += ",";
    css += cssColor(stop.color);
    css += " ";
    appendCssNumber(css, (line.from + finiteOr(stop.location, 0) * line.length) * 100);
    css += "%";
  }
  if (data.stops.size() == 1) css += ",var(--ui-clear) 100%";  // CSS wants two colours
  css += ")";
  return css;
}

std::string gridStyle(const GridData& data) {
  std::string style;
  if (!data.columns.empty()) {
    const GridItem& column = data.columns.front();
    std::string maximum = std::isfinite(column.maximum) ? cssNumber(column.maximum) + "px" : "1fr";
    std::string repeat =
        column.kind == GridItem::Kind::adaptive ? "auto-fill" : std::to_string(data.columns.size());
    style += "grid-template-columns:repeat(" + repeat + ",minmax(" + cssNumber(column.minimum) +
             "px," + maximum + "));";
  }
  style += "gap:" + cssNumber(data.spacing.value_or(8)) + "px;";
  return style;
}

}  // namespace platform::ui::render
