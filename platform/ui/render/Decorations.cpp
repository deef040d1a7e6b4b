#include "platform/ui/render/Decorations.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/render/Content.h"
#include "platform/ui/render/CssNames.h"
#include "platform/ui/render/CssValues.h"

namespace platform::ui::render {
namespace {

using DecorationKind = Decoration::Kind;

// A run of a node's decorations drawn by one wrapping element, [first, end).
struct DecorationBox {
  std::size_t first = 0;
  std::size_t end = 0;
};

// Padding and frames go inside visual decorations (backgrounds, clips, borders) applied after
// them, so each run of layout followed by visuals becomes one box; a second padding or frame
// starts the next box. Innermost first.
std::vector<DecorationBox> decorationBoxes(const Node& node) {
  std::vector<DecorationBox> boxes(1);
  bool hasLayout = false, hasFrame = false, hasVisual = false;
  for (std::size_t i = 0; i < node.decorations.size(); ++i) {
    DecorationKind kind = node.decorations[i].kind;
    bool isPadding = kind == DecorationKind::padding;
    bool isLayout = isPadding || kind == DecorationKind::frame;
    bool fits = !isLayout || (!hasVisual && (isPadding ? !hasLayout : !hasFrame));
    if (!fits || (isPadding && hasLayout)) {
      boxes.push_back({i, i});
      hasLayout = hasFrame = hasVisual = false;
    }
    boxes.back().end = i + 1;
    hasLayout = hasLayout || isLayout;
    hasFrame = hasFrame || kind == DecorationKind::frame;
    hasVisual = hasVisual || !isLayout;
  }
  return boxes;
}

void addPaddingStyle(HtmlWriter::AttributeValue& style, const Decoration& d) {
  auto side = [&](Edges edge, std::string_view property) {
    if (d.edges.contains(edge)) style.add(property).add(d.amount).add("px;");
  };
  side(Edges::top, "padding-top:");
  side(Edges::leading, "padding-left:");
  side(Edges::bottom, "padding-bottom:");
  side(Edges::trailing, "padding-right:");
}

void addFrameStyle(HtmlWriter::AttributeValue& style, const FrameSize& f) {
  auto size = [&](std::string_view property, const std::optional<double>& value) {
    if (value && std::isfinite(*value)) style.add(property).add(":").add(*value).add("px;");
  };
  size("width", f.width);
  size("height", f.height);
  size("min-width", f.minWidth);
  size("max-width", f.maxWidth);
  size("min-height", f.minHeight);
  size("max-height", f.maxHeight);
}

void addFrameClasses(HtmlWriter::AttributeValue& classes, const FrameSize& f) {
  if (f.width) classes.add(" ui-fixed-width");
  if (f.height) classes.add(" ui-fixed-height");
  if (f.maxWidth && !std::isfinite(*f.maxWidth)) classes.add(" ui-fill-width");
  if (f.maxHeight && !std::isfinite(*f.maxHeight)) classes.add(" ui-fill-height");
  classes.add(" ui-align-").add(cssName(f.alignment));
}

void addDecorationStyle(HtmlWriter::AttributeValue& style, const Decoration& d) {
  switch (d.kind) {
    case DecorationKind::padding:
      addPaddingStyle(style, d);
      break;
    case DecorationKind::frame:
      addFrameStyle(style, d.frame);
      break;
    case DecorationKind::background:
      if (d.color) style.add("background-color:").add(cssColor(*d.color)).add(";");
      break;
    case DecorationKind::overlay:
      break;
    case DecorationKind::clip:
      style.add("border-radius:").add(d.amount).add("px;overflow:hidden;");
      break;
    case DecorationKind::border:
      style.add("outline:").add(d.amount).add("px solid ");
      style.add(cssColor(d.color.value_or(Color::primary)));
      style.add(";outline-offset:-").add(d.amount).add("px;");
      break;
    case DecorationKind::shadow:
      style.add("box-shadow:0 0 ").add(d.amount * 2).add("px ");
      style.add(cssColor(d.color.value_or(Color::black.withOpacity(0.33)))).add(";");
      break;
    case DecorationKind::opacity:
      style.add("opacity:").add(std::clamp(d.amount, 0.0, 1.0)).add(";");
      break;
  }
}

bool isVerticalScroll(const Node& node) {
  return node.kind == NodeKind::scroll && std::get<ScrollData>(node.data).axis == Axis::vertical;
}

bool isLayer(const Decoration& d) {
  return d.kind == DecorationKind::overlay || (d.kind == DecorationKind::background && d.content);
}

// A box of nothing but padding on no edge has nothing to draw.
bool drawsNothing(std::span<const Decoration> decorations) {
  return std::all_of(decorations.begin(), decorations.end(), [](const Decoration& d) {
    return d.kind == DecorationKind::padding && d.edges.bits == 0;
  });
}

// The element that draws one box of decorations around what is inside it.
HtmlWriter::Element openBox(HtmlWriter& html, std::span<const Decoration> decorations) {
  HtmlWriter::Element box = html.open("div");
  {
    auto classes = box.openAttribute("class");
    classes.add("ui-box");
    for (const Decoration& d : decorations) {
      if (d.kind == DecorationKind::frame) addFrameClasses(classes, d.frame);
    }
    if (std::any_of(decorations.begin(), decorations.end(), isLayer)) classes.add(" ui-layered");
  }
  auto style = box.openAttribute("style");
  for (const Decoration& d : decorations) addDecorationStyle(style, d);
  return box;
}

enum class LayerPlacement { inFlow, pinned };

// The background or overlay views among `decorations`. Pinned overlays stick over the visible
// part of a vertical scroll view.
void renderLayers(RenderContext& context, std::span<const Decoration> decorations,
                  DecorationKind kind, const Scope& scope, const std::string& path,
                  HtmlWriter& html, LayerPlacement placement = LayerPlacement::inFlow) {
  const bool isBack = kind == DecorationKind::background;
  for (const Decoration& d : decorations) {
    if (d.kind != kind || !d.content) continue;
    auto layer = html.open("div");
    if (isBack) {
      layer.attribute("class", "ui-layer ui-layer-back");
    } else {
      layer.attribute("class", {"ui-layer ui-layer-front",
                                placement == LayerPlacement::pinned ? " ui-layer-pinned" : "",
                                " ui-align-", cssName(d.alignment)});
    }
    context.render(*d.content, scope, path + (isBack ? ".background" : ".overlay"), html);
  }
}

// The node inside its decoration boxes, innermost box first in `boxes`.
void renderBoxes(RenderContext& context, const Node& node, std::span<const DecorationBox> boxes,
                 const Scope& scope, const std::string& path, HtmlWriter& html) {
  if (boxes.empty()) {
    renderOwn(context, node, scope, path, html);
    return;
  }
  const DecorationBox& outer = boxes.back();
  std::span<const DecorationBox> inner = boxes.first(boxes.size() - 1);
  std::span<const Decoration> decorations(node.decorations.data() + outer.first,
                                          outer.end - outer.first);
  if (drawsNothing(decorations)) {
    renderBoxes(context, node, inner, scope, path, html);
    return;
  }
  auto box = openBox(html, decorations);
  renderLayers(context, decorations, DecorationKind::background, scope, path, html);
  // An overlay on a vertical scroll view covers what the view shows, however far it is
  // scrolled, as on the phone: it comes first, so the keyboard reaches it first too, and sticks
  // below the page's bar (ui.css, client.js).
  if (isVerticalScroll(node)) {
    renderLayers(context, decorations, DecorationKind::overlay, scope, path, html,
                 LayerPlacement::pinned);
    renderBoxes(context, node, inner, scope, path, html);
    return;
  }
  renderBoxes(context, node, inner, scope, path, html);
  renderLayers(context, decorations, DecorationKind::overlay, scope, path, html);
}

}  // namespace

void renderDecorated(RenderContext& context, const Node& node, const Scope& scope,
                     const std::string& path, HtmlWriter& html) {
  std::vector<DecorationBox> boxes;
  if (!node.decorations.empty()) boxes = decorationBoxes(node);
  renderBoxes(context, node, boxes, scope, path, html);
}

}  // namespace platform::ui::render
