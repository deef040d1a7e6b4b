// The renderer's presentation controls: the stepper that calls its screen, the activity
// spinner and the linear gradient.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/HtmlText.h"
#include "platform/ui/Renderer.h"

namespace platform::ui {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A colour as a CSS value: the variable of the system colour, mixed with transparency.
void addGradientColor(std::string& css, Color color) {
  std::string variable = "var(--ui-" + std::string(cssName(color.name)) + ")";
  if (color.alpha >= 1) {
    css += variable;
    return;
  }
  css += "color-mix(in srgb, " + variable + " ";
  appendCssNumber(css, std::clamp(color.alpha, 0.0, 1.0) * 100);
  css += "%, transparent)";
}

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

std::string gradientStyle(const GradientData& data) {
  GradientLine line = gradientLine(data.start, data.end);
  std::string css = "background-image:linear-gradient(";
  appendCssNumber(css, line.angleDegrees);
  css += "deg";
  for (const GradientStop& stop : data.stops) {
    css += ",";
    addGradientColor(css, stop.color);
    css += " ";
    appendCssNumber(css, (line.from + finiteOr(stop.location, 0) * line.length) * 100);
    css += "%";
  }
  if (data.stops.size() == 1) css += ",var(--ui-clear) 100%";  // CSS wants two colours
  css += ")";
  return css;
}

}  // namespace

void Renderer::renderActionStepper(const Node& node, const Scope& scope, const std::string& path,
                                   HtmlWriter& html) {
  const auto& actions = std::get<StepperActions>(node.data);
  auto stepper = openElement(html, "div", {"ui-stepper ui-stepper-unlabelled"});
  stepper.attribute("role", "group");
  if (!node.text.empty() && !node.accessibilityLabel) stepper.attribute("aria-label", node.text);
  auto buttons = html.open("span");
  buttons.attribute("class", "ui-stepper-buttons");
  renderActionStepButton(actions.onDecrement, false, !node.isDisabled && bool(actions.onDecrement),
                         controlId(scope, path + ".decrement"), html);
  renderActionStepButton(actions.onIncrement, true, !node.isDisabled && bool(actions.onIncrement),
                         controlId(scope, path + ".increment"), html);
}

void Renderer::renderActionStepButton(const std::function<void()>& action, bool isIncrement,
                                      bool isEnabled, const std::string& id, HtmlWriter& html) {
  if (isEnabled) {
    host_.addHandler(id, ActionKind::tap, [action](const std::string&) {
      action();
      return true;
    });
  }
  auto button = html.open("button");
  button.attribute("type", "button").attribute("class", "ui-button ui-stepper-button");
  addControl(button, id, ActionKind::tap);
  button.attribute("aria-label", isIncrement ? "Increment" : "Decrement");
  if (!isEnabled) button.flag("disabled");
  html.text(isIncrement ? "+" : "\xE2\x88\x92");  // a minus sign, not a hyphen
}

void Renderer::renderProgress(const Node& node, HtmlWriter& html) {
  // No aria-valuenow: the progress is indeterminate.
  auto progress = openElement(html, "div", {"ui-progress"});
  progress.attribute("role", "progressbar");
  if (!node.accessibilityLabel) {
    progress.attribute("aria-label", node.text.empty() ? std::string_view("Loading") : node.text);
  }
  {
    auto spinner = html.open("span");
    spinner.attribute("class", "ui-spinner").attribute("aria-hidden", "true");
  }
  if (node.text.empty()) return;
  auto label = html.open("span");
  label.attribute("class", "ui-progress-label").attribute("dir", "auto");
  label.attribute("aria-hidden", "true");  // already the bar's name
  html.text(node.text);
}

void Renderer::renderGradient(const Node& node, HtmlWriter& html) {
  auto gradient =
      openElement(html, "div", {"ui-gradient"}, gradientStyle(std::get<GradientData>(node.data)));
  gradient.attribute("aria-hidden", "true");
}

}  // namespace platform::ui
