#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/HtmlText.h"

namespace platform::ui {
namespace {

std::string childPath(const std::string& path, std::size_t index, const Node& child) {
  std::string step = child.identity ? "#" + *child.identity : std::to_string(index);
  return path.empty() ? step : path + "." + step;
}

// Ids up to this length stay readable; longer ones (rows named by long recipe ids) become a
// fixed-length digest, so no data can make an id too long for the page to send back.
constexpr std::size_t kLongestReadableControlId = 96;

std::uint64_t fnv1a(std::string_view text, std::uint64_t basis) {
  std::uint64_t hash = basis;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The same text always gives the same id, so a control keeps its id from frame to frame.
std::string boundedControlId(std::string id) {
  if (id.size() <= kLongestReadableControlId) return id;
  char digest[40];
  std::snprintf(digest, sizeof digest, "k%016llx%016llx",
                static_cast<unsigned long long>(fnv1a(id, 0xcbf29ce484222325ULL)),
                static_cast<unsigned long long>(fnv1a(id, 0x84222325cbf29ce4ULL)));
  return digest;
}

std::string_view alignmentName(Alignment alignment) {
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
    case Alignment::firstTextBaseline:
      return "baseline";
    case Alignment::lastTextBaseline:
      return "last-baseline";
  }
  return "center";
}

// Stands in for an attribute value to learn whether anything would be written to it.
struct Probe {
  bool isEmpty = true;
  template <class Part>
  Probe& add(const Part&) {
    isEmpty = false;
    return *this;
  }
};

// A style value collected before its element opens (an element's own style, see openElement).
struct StyleText {
  std::string text;
  StyleText& add(std::string_view part) {
    text += part;
    return *this;
  }
  StyleText& add(double number) {
    appendCssNumber(text, number);
    return *this;
  }
};

// A colour as a CSS value: the variable of the system colour, mixed with transparency.
template <class Value>
void addColor(Value& value, Color color) {
  if (color.alpha >= 1) {
    value.add("var(--ui-").add(cssName(color.name)).add(")");
    return;
  }
  value.add("color-mix(in srgb, var(--ui-")
      .add(cssName(color.name))
      .add(") ")
      .add(std::max(0.0, color.alpha) * 100)
      .add("%, transparent)");
}

std::string_view caseName(TextCase textCase) {
  return textCase == TextCase::uppercase ? "upper" : "lower";
}

std::string_view textAlignmentName(TextAlignment alignment) {
  return alignment == TextAlignment::leading  ? "leading"
         : alignment == TextAlignment::center ? "center"
                                              : "trailing";
}

std::string_view scaleName(ImageScale scale) {
  return scale == ImageScale::large ? "large" : scale == ImageScale::small ? "small" : "medium";
}

std::string_view transitionName(Transition transition) {
  return transition == Transition::opacity ? "opacity"
         : transition == Transition::slide ? "slide"
                                           : "scale";
}

// The classes of the node's inherited appearance, each with its leading space.
template <class Value>
void addAppearanceClasses(Value& classes, const Node& node) {
  auto add = [&](std::string_view prefix, std::string_view name) {
    classes.add(" ").add(prefix).add(name);
  };
  if (node.font.style) add("ui-font-", cssName(*node.font.style));
  if (node.font.design) add("ui-design-", cssName(*node.font.design));
  if (node.font.weight) add("ui-weight-", cssName(*node.font.weight));
  if (node.foreground && node.foreground->alpha >= 1) add("ui-fg-", cssName(node.foreground->name));
  if (node.lineLimit) classes.add(" ui-line-limit");
  if (node.textCase) add("ui-case-", caseName(*node.textCase));
  if (node.textAlignment) add("ui-text-", textAlignmentName(*node.textAlignment));
  if (node.imageScale) add("ui-scale-", scaleName(*node.imageScale));
  if (node.contentMode == Node::ContentMode::fit) classes.add(" ui-fit");
  if (node.contentMode == Node::ContentMode::fill) classes.add(" ui-fill");
  if (node.transition != Transition::none) add("ui-transition-", transitionName(node.transition));
  if (node.isDisabled) classes.add(" ui-disabled");
  if (node.animation) {
    classes.add(*node.animation == Animation::spring ? " ui-animation-spring"
                                                     : " ui-animation-standard");
  }
  if (node.aspectRatio) {
    classes.add(node.aspectRatio->mode == ContentMode::fill ? " ui-aspect-fill" : " ui-aspect-fit");
  }
}

// The style declarations of the node's inherited appearance that no class can carry.
template <class Value>
void addAppearanceStyle(Value& style, const Node& node) {
  if (node.foreground && node.foreground->alpha < 1) {
    style.add("color:");
    addColor(style, *node.foreground);
    style.add(";");
  }
  if (node.lineLimit) style.add("-webkit-line-clamp:").add(*node.lineLimit).add(";");
  if (node.tracking) style.add("letter-spacing:").add(*node.tracking).add("px;");
  if (node.lineSpacing) style.add("line-height:calc(1.29em + ").add(*node.lineSpacing).add("px);");
  if (node.aspectRatio) style.add("aspect-ratio:").add(node.aspectRatio->ratio).add(";");
}

bool hasAppearanceStyle(const Node& node) {
  Probe probe;
  addAppearanceStyle(probe, node);
  return !probe.isEmpty;
}

// True when the node draws nothing of its own around its children.
bool isTransparentGroup(const Node& node) {
  if (node.kind != NodeKind::group || !node.decorations.empty() || node.onTap || node.editMode) {
    return false;
  }
  Probe probe;
  addAppearanceClasses(probe, node);
  addAppearanceStyle(probe, node);
  return probe.isEmpty;
}

// The node's tag, accessibility label and scroll request: attributes of its own element.
void addNodeAttributes(HtmlWriter::Element& element, const Node& node) {
  if (node.isScrolledToCenter) element.attribute("data-scroll-center", "true");
  if (node.tag) element.attribute("data-tag", *node.tag);
  // A button names itself from its label (see iconLabel).
  if (node.accessibilityLabel && node.kind != NodeKind::button) {
    element.attribute("aria-label", *node.accessibilityLabel);
  }
  // Below the page title (h1) and section headers (h2) of the screens.
  if (node.isHeading) element.attribute("role", "heading").attribute("aria-level", "3");
}

// --- Decoration boxes ----------------------------------------------------------------------

using DecorationKind = Decoration::Kind;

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
  classes.add(" ui-align-").add(alignmentName(f.alignment));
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
      if (!d.color) break;
      style.add("background-color:");
      addColor(style, *d.color);
      style.add(";");
      break;
    case DecorationKind::overlay:
      break;
    case DecorationKind::clip:
      style.add("border-radius:").add(d.amount).add("px;overflow:hidden;");
      break;
    case DecorationKind::border:
      style.add("outline:").add(d.amount).add("px solid ");
      addColor(style, d.color.value_or(Color::primary));
      style.add(";outline-offset:-").add(d.amount).add("px;");
      break;
    case DecorationKind::shadow:
      style.add("box-shadow:0 0 ").add(d.amount * 2).add("px ");
      addColor(style, d.color.value_or(Color::black.withOpacity(0.33)));
      style.add(";");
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

}  // namespace

bool Renderer::RowBudget::take() {
  if (drawn == limit) {
    isExhausted = true;
    return false;
  }
  ++drawn;
  return true;
}

// Padding and frames go inside visual decorations (backgrounds, clips, borders) applied after
// them, so each run of layout followed by visuals becomes one box; a second padding or frame
// starts the next box.
std::vector<Renderer::DecorationBox> Renderer::decorationBoxes(const Node& node) {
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

std::string Renderer::renderRoot(const ScreenFactory& rootFactory) {
  Scope scope;
  scope.place = "root";
  View body = host_.screenBody(scope.place, rootFactory, nullptr);
  HtmlWriter html(16 * 1024);
  {
    auto window = html.open("div");
    window.attribute("class", "ui-window");
    render(body, scope, "", html);
  }
  renderPresentations(html);
  return std::move(html).release();
}

HtmlWriter::Element Renderer::openElement(HtmlWriter& html, HtmlName tag,
                                          std::initializer_list<std::string_view> baseClasses,
                                          std::string_view ownStyle) {
  const Node* node = std::exchange(pending_, nullptr);
  HtmlWriter::Element element = html.open(tag);
  {
    auto classes = element.openAttribute("class");
    for (std::string_view part : baseClasses) classes.add(part);
    if (node) addAppearanceClasses(classes, *node);
  }
  bool hasNodeStyle = node && hasAppearanceStyle(*node);
  if (hasNodeStyle && ownStyle.empty()) {
    auto style = element.openAttribute("style");
    addAppearanceStyle(style, *node);
  }
  if (node) addNodeAttributes(element, *node);
  if (!ownStyle.empty()) {
    auto style = element.openAttribute("style");
    if (hasNodeStyle) addAppearanceStyle(style, *node);
    style.add(ownStyle);
  }
  return element;
}

std::string Renderer::controlId(const Scope& scope, const std::string& path) {
  std::string id = boundedControlId(scope.place + ":" + path);
  if (usedIds_.insert(id).second) return id;
  for (int n = 2;; ++n) {
    std::string candidate = id + "~" + std::to_string(n);
    if (usedIds_.insert(candidate).second) return candidate;
  }
}

void Renderer::addControl(HtmlWriter::Element& element, const std::string& id, ActionKind kind) {
  element.attribute("data-control", id).attribute("data-action", nameOf(kind));
}

void Renderer::render(const View& view, const Scope& scope, const std::string& path,
                      HtmlWriter& html) {
  const Node& node = view.node();
  if (node.editMode && node.editMode->get() != scope.isEditing) {
    return renderEditScope(view, scope, path, html);
  }
  collectChrome(node, scope, path);
  if (node.kind == NodeKind::empty && node.decorations.empty()) return;
  if (node.onAppear) host_.noteAppear(scope.place + ":" + path, node.onAppear);
  std::vector<DecorationBox> boxes;
  if (!node.decorations.empty()) boxes = decorationBoxes(node);
  // Everything the node draws sits inside the element that takes the hold.
  std::optional<HtmlWriter::Element> hold;
  if (node.onLongPress) {
    std::string holdId = controlId(scope, path + ".hold");
    host_.addHandler(holdId, ActionKind::tap, [action = node.onLongPress](const std::string&) {
      action();
      return true;
    });
    hold.emplace(html.open("div"));
    hold->attribute("class", "ui-hold").attribute("data-hold", holdId);
  }
  if (!node.onTap || node.kind == NodeKind::button) {
    renderBoxes(node, boxes, scope, path, html);
    return;
  }
  std::string id = controlId(scope, path + ".tap");
  host_.addHandler(id, ActionKind::tap, [action = node.onTap](const std::string&) {
    action();
    return true;
  });
  auto tap = html.open("div");
  tap.attribute("class", "ui-tap").attribute("role", "button").attribute("tabindex", "0");
  addControl(tap, id, ActionKind::tap);
  renderBoxes(node, boxes, scope, path, html);
}

void Renderer::collectChrome(const Node& node, const Scope& scope, const std::string& path) {
  if (scope.chrome) {
    if (node.navigationTitle && !scope.chrome->title) {
      scope.chrome->title = node.navigationTitle;
      scope.chrome->mode = node.titleDisplayMode;
    }
    for (std::size_t i = 0; i < node.toolbar.size(); ++i) {
      scope.chrome->toolbar.emplace_back(node.toolbar[i], path + ".toolbar" + std::to_string(i));
    }
    if (node.search && !scope.chrome->search) {
      scope.chrome->search = std::make_pair(*node.search, path + ".search");
    }
    if (node.isBackButtonHidden) scope.chrome->hidesBackButton = true;
  }
  for (std::size_t i = 0; i < node.sheets.size(); ++i) {
    if (!node.sheets[i].isPresented || !node.sheets[i].isPresented()) continue;
    std::string place = scope.place + "/sheet/" + node.sheets[i].identity();
    sheets_.push_back(
        {node.sheets[i], std::move(place), path + ".sheet" + std::to_string(i), scope.place});
  }
  for (std::size_t i = 0; i < node.alerts.size(); ++i) {
    if (!node.alerts[i].isPresented.get()) continue;
    alerts_.push_back({node.alerts[i], controlId(scope, path + ".alert" + std::to_string(i))});
  }
  noteLifecycle(node, scope, path);
}

void Renderer::renderBoxes(const Node& node, std::span<const DecorationBox> boxes,
                           const Scope& scope, const std::string& path, HtmlWriter& html) {
  if (boxes.empty()) {
    renderOwn(node, scope, path, html);
    return;
  }
  const DecorationBox& outer = boxes.back();
  std::span<const DecorationBox> inner = boxes.first(boxes.size() - 1);
  std::span<const Decoration> decorations(node.decorations.data() + outer.first,
                                          outer.end - outer.first);
  if (drawsNothing(decorations)) {
    renderBoxes(node, inner, scope, path, html);
    return;
  }
  auto box = openBox(html, decorations);
  renderLayers(decorations, DecorationKind::background, scope, path, html);
  // An overlay on a vertical scroll view covers what the view shows, however far it is
  // scrolled, as on the phone: it comes first, so the keyboard reaches it first too, and sticks
  // below the page's bar (ui.css, client.js).
  if (isVerticalScroll(node)) {
    renderLayers(decorations, DecorationKind::overlay, scope, path, html, true);
    renderBoxes(node, inner, scope, path, html);
    return;
  }
  renderBoxes(node, inner, scope, path, html);
  renderLayers(decorations, DecorationKind::overlay, scope, path, html);
}

void Renderer::renderLayers(std::span<const Decoration> decorations, Decoration::Kind kind,
                            const Scope& scope, const std::string& path, HtmlWriter& html,
                            bool isPinned) {
  const bool isBack = kind == DecorationKind::background;
  for (const Decoration& d : decorations) {
    if (d.kind != kind || !d.content) continue;
    auto layer = html.open("div");
    if (isBack) {
      layer.attribute("class", "ui-layer ui-layer-back");
    } else {
      layer.attribute("class", {"ui-layer ui-layer-front", isPinned ? " ui-layer-pinned" : "",
                                " ui-align-", alignmentName(d.alignment)});
    }
    render(*d.content, scope, path + (isBack ? ".background" : ".overlay"), html);
  }
}

void Renderer::renderOwn(const Node& node, const Scope& scope, const std::string& path,
                         HtmlWriter& html) {
  if (node.kind == NodeKind::empty) return;
  pending_ = &node;
  if (node.kind == NodeKind::group) {
    auto group = openElement(html, "div", {"ui-group"});
    renderChildren(node, scope, path, html);
  } else {
    renderContent(node, scope, path, html);
  }
  pending_ = nullptr;
}

void Renderer::renderChildren(const Node& node, const Scope& scope, const std::string& path,
                              HtmlWriter& html) {
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    const View& child = node.children[i];
    std::string step = childPath(path, i, child.node());
    if (!isTransparentGroup(child.node())) {
      render(child, scope, step, html);
      continue;
    }
    // A plain group adds no element: its children take its place.
    collectChrome(child.node(), scope, step);
    if (child.node().onAppear) host_.noteAppear(scope.place + ":" + step, child.node().onAppear);
    renderChildren(child.node(), scope, step, html);
  }
}

void Renderer::renderContent(const Node& node, const Scope& scope, const std::string& path,
                             HtmlWriter& html) {
  switch (node.kind) {
    case NodeKind::empty:
    case NodeKind::group:
      return;
    case NodeKind::text:
      return renderText(node, html);
    case NodeKind::symbol:
      return renderSymbol(node.text, html);
    case NodeKind::image:
      return renderImage(node, html);
    case NodeKind::spacer:
    case NodeKind::divider:
    case NodeKind::rectangle:
      return renderShape(node, html);
    case NodeKind::stack:
      return renderStack(node, scope, path, html);
    case NodeKind::scroll:
      return renderScroll(node, scope, path, html);
    case NodeKind::grid:
      return renderGrid(node, scope, path, html);
    case NodeKind::list:
      return renderList(node, scope, path, html);
    case NodeKind::rows:
      return renderRows(node, scope, path, html);
    case NodeKind::section:
      return renderSection(node, scope, path, html);
    case NodeKind::button:
      return renderButton(node, scope, path, html);
    case NodeKind::link:
      return renderLink(node, scope, path, html);
    case NodeKind::toggle:
      return renderToggle(node, scope, path, html);
    case NodeKind::textField:
    case NodeKind::textEditor:
      return renderTextInput(node, scope, path, html);
    case NodeKind::stepper:
      return renderStepper(node, scope, path, html);
    case NodeKind::picker:
      return renderPicker(node, scope, path, html);
    case NodeKind::menu:
      return renderMenu(node, scope, path, html);
    case NodeKind::webPage:
      return renderWebPage(node, html);
    case NodeKind::isolatedDocument:
      return renderIsolatedDocument(node, html);
    case NodeKind::embed:
      return renderEmbed(node, scope, html);
    case NodeKind::navigationLink:
      return renderNavigationLink(node, scope, path, html);
    case NodeKind::navigationStack:
      return renderNavigationStack(node, scope, path, html);
    case NodeKind::splitView:
      return renderSplitView(node, scope, path, html);
    case NodeKind::actionStepper:
      return renderActionStepper(node, scope, path, html);
    case NodeKind::growingTextField:
      return renderTextInput(node, scope, path, html);
    case NodeKind::progress:
      return renderProgress(node, html);
    case NodeKind::linearGradient:
      return renderGradient(node, html);
    case NodeKind::photosPicker:
      return renderPhotosPicker(node, scope, path, html);
  }
}

void Renderer::renderShape(const Node& node, HtmlWriter& html) {
  if (node.kind == NodeKind::spacer) {
    openElement(html, "div", {"ui-spacer"});
  } else if (node.kind == NodeKind::divider) {
    openElement(html, "hr", {"ui-divider"});
  } else {
    StyleText fill;
    fill.add("background-color:");
    addColor(fill, std::get<Color>(node.data));
    openElement(html, "div", {"ui-rectangle"}, fill.text);
  }
}

void Renderer::renderStack(const Node& node, const Scope& scope, const std::string& path,
                           HtmlWriter& html) {
  const auto& data = std::get<StackData>(node.data);
  std::string_view axis = data.axis == StackAxis::horizontal ? "ui-hstack"
                          : data.axis == StackAxis::vertical ? "ui-vstack"
                                                             : "ui-zstack";
  StyleText gap;
  if (data.spacing) gap.add("gap:").add(*data.spacing).add("px");
  auto stack =
      openElement(html, "div", {axis, " ui-align-", alignmentName(data.alignment)}, gap.text);
  renderChildren(node, scope, path, html);
}

void Renderer::renderScroll(const Node& node, const Scope& scope, const std::string& path,
                            HtmlWriter& html) {
  const auto& data = std::get<ScrollData>(node.data);
  auto scroll = openElement(html, "div",
                            {data.axis == Axis::horizontal ? "ui-scroll ui-scroll-horizontal"
                                                           : "ui-scroll ui-scroll-vertical",
                             data.showsIndicators ? "" : " ui-scroll-hidden-indicators"});
  renderChildren(node, scope, path, html);
}

void Renderer::renderSection(const Node& node, const Scope& scope, const std::string& path,
                             HtmlWriter& html) {
  // A section outside a list: a plain group with its header.
  const auto& data = std::get<SectionData>(node.data);
  auto section = openElement(html, "section", {"ui-section"});
  if (!data.header.empty()) {
    auto header = html.open("h2");
    header.attribute("class", "ui-section-header").attribute("dir", "auto");
    html.text(data.header);
  }
  renderChildren(node, scope, path, html);
}

void Renderer::renderText(const Node& node, HtmlWriter& html) {
  auto text = openElement(html, "span", {"ui-text"});
  // Isolated, with its own direction: a right-to-left override in one recipe's name cannot
  // reorder the text around it.
  text.attribute("dir", "auto");
  html.text(node.text);
}

void Renderer::renderSymbol(std::string_view name, HtmlWriter& html) {
  const Node* node = std::exchange(pending_, nullptr);
  auto symbol = html.open("span");
  {
    // The node's own style attribute would clash with the mask's; its colour travels by class.
    auto classes = symbol.openAttribute("class");
    classes.add("ui-symbol");
    if (node) addAppearanceClasses(classes, *node);
    if (node && node->foreground && node->foreground->alpha < 1) classes.add(" ui-translucent");
  }
  if (node) addNodeAttributes(symbol, *node);
  symbol.attribute("data-symbol", name).attribute("aria-hidden", "true");
  // Relative to the page, which lives under the host's token; the inline style resolves it
  // against the page's own address.
  std::string file = percentEncode(name);
  symbol.attribute("style", {"-webkit-mask-image:url(\"assets/symbols/", file,
                             ".svg\");mask-image:url(\"assets/symbols/", file, ".svg\")"});
}

void Renderer::renderImage(const Node& node, HtmlWriter& html) {
  const auto& data = std::get<ImageData>(node.data);
  std::string source;
  if (data.source == ImageSource::web && isWebAddress(data.location)) {
    source = "image?url=" + percentEncode(data.location);
  } else if (data.source == ImageSource::file && !data.location.empty()) {
    source = "picture?name=" + percentEncode(data.location);
  } else if (data.source == ImageSource::jpegBytes && data.location.starts_with("\xff\xd8\xff")) {
    source = jpegDataAddress(data.location);
  }
  if (source.empty()) {
    openElement(html, "div", {"ui-image ui-image-placeholder"});
    return;
  }
  auto image = openElement(html, "img", {"ui-image"});
  image.attribute("src", source).attribute("alt", "");
  image.attribute("loading", "lazy").attribute("decoding", "async");
}

void Renderer::renderEmbed(const Node& node, const Scope& scope, HtmlWriter& html) {
  Scope inner = scope;
  inner.place = scope.place + "/" + node.text;
  View body = host_.screenBody(inner.place, std::get<EmbedData>(node.data).factory, scope.dismiss);
  auto screen = openElement(html, "div", {"ui-screen"});
  render(body, inner, "", html);
}

}  // namespace platform::ui
