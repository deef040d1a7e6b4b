#include "platform/ui/Renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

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
  }
  return "center";
}

// A colour as a CSS value: the variable of the system colour, mixed with transparency.
std::string colorValue(Color color) {
  std::string variable = "var(--ui-" + std::string(cssName(color.name)) + ")";
  if (color.alpha >= 1) return variable;
  return "color-mix(in srgb, " + variable + " " + cssNumber(std::max(0.0, color.alpha) * 100) +
         "%, transparent)";
}

std::string appearanceClasses(const Node& node) {
  std::string classes;
  auto add = [&](std::string_view prefix, std::string_view name) {
    classes += ' ';
    classes += prefix;
    classes += name;
  };
  if (node.font.style) add("ui-font-", cssName(*node.font.style));
  if (node.font.design) add("ui-design-", cssName(*node.font.design));
  if (node.font.weight) add("ui-weight-", cssName(*node.font.weight));
  if (node.foreground && node.foreground->alpha >= 1) add("ui-fg-", cssName(node.foreground->name));
  if (node.lineLimit) classes += " ui-line-limit";
  if (node.textCase) add("ui-case-", *node.textCase == TextCase::uppercase ? "upper" : "lower");
  if (node.textAlignment) {
    add("ui-text-", *node.textAlignment == TextAlignment::leading  ? "leading"
                    : *node.textAlignment == TextAlignment::center ? "center"
                                                                   : "trailing");
  }
  if (node.imageScale) {
    add("ui-scale-", *node.imageScale == ImageScale::large   ? "large"
                     : *node.imageScale == ImageScale::small ? "small"
                                                             : "medium");
  }
  if (node.contentMode == Node::ContentMode::fit) classes += " ui-fit";
  if (node.contentMode == Node::ContentMode::fill) classes += " ui-fill";
  if (node.transition != Transition::none) {
    add("ui-transition-", node.transition == Transition::opacity ? "opacity"
                          : node.transition == Transition::slide ? "slide"
                                                                 : "scale");
  }
  if (node.isDisabled) classes += " ui-disabled";
  return classes;
}

std::string appearanceStyles(const Node& node) {
  std::string style;
  if (node.foreground && node.foreground->alpha < 1) {
    style += "color:" + colorValue(*node.foreground) + ";";
  }
  if (node.lineLimit) style += "-webkit-line-clamp:" + std::to_string(*node.lineLimit) + ";";
  if (node.tracking) style += "letter-spacing:" + cssNumber(*node.tracking) + "px;";
  if (node.lineSpacing) {
    style += "line-height:calc(1.29em + " + cssNumber(*node.lineSpacing) + "px);";
  }
  return style;
}

std::string paddingStyle(const Decoration& d) {
  std::string style;
  auto amount = cssNumber(d.amount) + "px;";
  if (d.edges.contains(Edges::top)) style += "padding-top:" + amount;
  if (d.edges.contains(Edges::leading)) style += "padding-left:" + amount;
  if (d.edges.contains(Edges::bottom)) style += "padding-bottom:" + amount;
  if (d.edges.contains(Edges::trailing)) style += "padding-right:" + amount;
  return style;
}

std::string frameStyle(const FrameSize& f, std::string& classes) {
  std::string style;
  auto size = [&](std::string_view property, const std::optional<double>& value) {
    if (value && std::isfinite(*value)) {
      style += std::string(property) + ":" + cssNumber(*value) + "px;";
    }
  };
  size("width", f.width);
  size("height", f.height);
  size("min-width", f.minWidth);
  size("max-width", f.maxWidth);
  size("min-height", f.minHeight);
  size("max-height", f.maxHeight);
  if (f.width) classes += " ui-fixed-width";
  if (f.height) classes += " ui-fixed-height";
  if (f.maxWidth && !std::isfinite(*f.maxWidth)) classes += " ui-fill-width";
  if (f.maxHeight && !std::isfinite(*f.maxHeight)) classes += " ui-fill-height";
  classes += " ui-align-" + std::string(alignmentName(f.alignment));
  return style;
}

struct Box {
  std::string classes;
  std::string style;
  std::string before;  // background layer
  std::string after;   // overlay layer
  bool hasLayout = false, hasFrame = false, hasVisual = false;
};

}  // namespace

std::string Renderer::renderRoot(const ScreenFactory& rootFactory) {
  Scope scope;
  scope.place = "root";
  View body = host_.screenBody(scope.place, rootFactory, nullptr);
  std::string out;
  out.reserve(16 * 1024);
  out += "<div class=\"ui-window\">";
  render(body, scope, "", out);
  out += "</div>";
  renderPresentations(out);
  return out;
}

void Renderer::openTag(std::string& out, std::string_view tag, std::string_view baseClass) {
  out += '<';
  out += tag;
  out += " class=\"";
  out += baseClass;
  out += pendingClasses_;
  out += '"';
  out += pendingAttributes_;
  pendingClasses_.clear();
  pendingAttributes_.clear();
}

std::string Renderer::controlId(const Scope& scope, const std::string& path) {
  std::string id = boundedControlId(scope.place + ":" + path);
  if (usedIds_.insert(id).second) return id;
  for (int n = 2;; ++n) {
    std::string candidate = id + "~" + std::to_string(n);
    if (usedIds_.insert(candidate).second) return candidate;
  }
}

std::string Renderer::controlAttributes(const std::string& id, ActionKind kind) {
  return " data-control=\"" + escapeHtml(id) + "\" data-action=\"" + std::string(nameOf(kind)) +
         "\"";
}

void Renderer::render(const View& view, const Scope& scope, const std::string& path,
                      std::string& out) {
  const Node& node = view.node();
  if (node.kind == NodeKind::empty && node.decorations.empty()) {
    collectChrome(node, scope, path);
    return;
  }
  collectChrome(node, scope, path);
  if (node.onAppear) host_.noteAppear(scope.place + ":" + path, node.onAppear);

  std::string content;
  pendingClasses_ = appearanceClasses(node);
  std::string style = appearanceStyles(node);
  pendingAttributes_ = style.empty() ? "" : " style=\"" + escapeHtml(style) + "\"";
  if (node.isScrolledToCenter) pendingAttributes_ += " data-scroll-center=\"true\"";
  if (node.tag) pendingAttributes_ += " data-tag=\"" + escapeHtml(*node.tag) + "\"";
  if (node.accessibilityLabel && node.kind != NodeKind::button) {
    pendingAttributes_ += " aria-label=\"" + escapeHtml(*node.accessibilityLabel) + "\"";
  }
  if (node.kind == NodeKind::empty || node.kind == NodeKind::group) {
    // Nothing of its own to carry the appearance: a plain wrapper does.
    if (node.kind == NodeKind::group) {
      openTag(content, "div", "ui-group");
      content += '>';
      renderChildren(node, scope, path, content);
      content += "</div>";
    }
  } else {
    renderContent(node, scope, path, content);
  }
  pendingClasses_.clear();
  pendingAttributes_.clear();
  out += decorate(node, scope, path, std::move(content));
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
}

std::string Renderer::decorate(const Node& node, const Scope& scope, const std::string& path,
                               std::string content) {
  std::vector<Box> boxes(1);
  for (const auto& d : node.decorations) {
    Box* box = &boxes.back();
    using Kind = Decoration::Kind;
    bool layout = d.kind == Kind::padding || d.kind == Kind::frame;
    bool fits =
        layout ? (!box->hasVisual && (d.kind == Kind::padding ? !box->hasLayout : !box->hasFrame))
               : true;
    if (!fits || (d.kind == Kind::padding && box->hasLayout)) box = &boxes.emplace_back();
    switch (d.kind) {
      case Kind::padding:
        box->style += paddingStyle(d);
        box->hasLayout = true;
        break;
      case Kind::frame:
        box->style += frameStyle(d.frame, box->classes);
        box->hasLayout = box->hasFrame = true;
        break;
      case Kind::background:
        if (d.color) box->style += "background-color:" + colorValue(*d.color) + ";";
        if (d.content) {
          std::string layer;
          render(*d.content, scope, path + ".background", layer);
          box->before += "<div class=\"ui-layer ui-layer-back\">" + layer + "</div>";
        }
        box->hasVisual = true;
        break;
      case Kind::overlay: {
        std::string layer;
        render(*d.content, scope, path + ".overlay", layer);
        box->after += "<div class=\"ui-layer ui-layer-front ui-align-" +
                      std::string(alignmentName(d.alignment)) + "\">" + layer + "</div>";
        box->hasVisual = true;
        break;
      }
      case Kind::clip:
        box->style += "border-radius:" + cssNumber(d.amount) + "px;overflow:hidden;";
        box->hasVisual = true;
        break;
      case Kind::border:
        box->style += "outline:" + cssNumber(d.amount) + "px solid " +
                      colorValue(d.color.value_or(Color::primary)) + ";outline-offset:-" +
                      cssNumber(d.amount) + "px;";
        box->hasVisual = true;
        break;
      case Kind::shadow:
        box->style += "box-shadow:0 0 " + cssNumber(d.amount * 2) + "px " +
                      colorValue(d.color.value_or(Color::black.withOpacity(0.33))) + ";";
        box->hasVisual = true;
        break;
      case Kind::opacity:
        box->style += "opacity:" + cssNumber(std::clamp(d.amount, 0.0, 1.0)) + ";";
        box->hasVisual = true;
        break;
    }
  }
  for (const auto& box : boxes) {
    if (box.style.empty() && box.before.empty() && box.after.empty() && box.classes.empty()) {
      continue;
    }
    std::string layered = box.before.empty() && box.after.empty() ? "" : " ui-layered";
    content = "<div class=\"ui-box" + box.classes + layered + "\" style=\"" +
              escapeHtml(box.style) + "\">" + box.before + content + box.after + "</div>";
  }
  if (node.onTap && node.kind != NodeKind::button) {
    std::string id = controlId(scope, path + ".tap");
    auto action = node.onTap;
    host_.addHandler(id, ActionKind::tap, [action](const std::string&) {
      action();
      return true;
    });
    content = "<div class=\"ui-tap\" role=\"button\" tabindex=\"0\"" +
              controlAttributes(id, ActionKind::tap) + ">" + content + "</div>";
  }
  return content;
}

void Renderer::renderChildren(const Node& node, const Scope& scope, const std::string& path,
                              std::string& out) {
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    const View& child = node.children[i];
    if (child.node().kind == NodeKind::group && child.node().decorations.empty() &&
        appearanceClasses(child.node()).empty() && appearanceStyles(child.node()).empty()) {
      collectChrome(child.node(), scope, childPath(path, i, child.node()));
      renderChildren(child.node(), scope, childPath(path, i, child.node()), out);
      continue;
    }
    render(child, scope, childPath(path, i, child.node()), out);
  }
}

void Renderer::renderContent(const Node& node, const Scope& scope, const std::string& path,
                             std::string& out) {
  switch (node.kind) {
    case NodeKind::empty:
    case NodeKind::group:
      break;
    case NodeKind::text:
      renderText(node, out);
      break;
    case NodeKind::symbol:
      renderSymbol(node, out);
      break;
    case NodeKind::image:
      renderImage(node, out);
      break;
    case NodeKind::stack:
      renderStack(node, scope, path, out);
      break;
    case NodeKind::spacer:
      openTag(out, "div", "ui-spacer");
      out += "></div>";
      break;
    case NodeKind::divider:
      openTag(out, "hr", "ui-divider");
      out += "/>";
      break;
    case NodeKind::rectangle: {
      std::string fill = colorValue(std::get<Color>(node.data));
      pendingAttributes_ += " style=\"background-color:" + escapeHtml(fill) + "\"";
      openTag(out, "div", "ui-rectangle");
      out += "></div>";
      break;
    }
    case NodeKind::scroll: {
      const auto& data = std::get<ScrollData>(node.data);
      std::string base = data.axis == Axis::horizontal ? "ui-scroll ui-scroll-horizontal"
                                                       : "ui-scroll ui-scroll-vertical";
      if (!data.showsIndicators) base += " ui-scroll-hidden-indicators";
      openTag(out, "div", base);
      out += '>';
      renderChildren(node, scope, path, out);
      out += "</div>";
      break;
    }
    case NodeKind::grid:
      renderGrid(node, scope, path, out);
      break;
    case NodeKind::list:
      renderList(node, scope, path, out);
      break;
    case NodeKind::rows:
      renderRows(node, scope, path, out);
      break;
    case NodeKind::section: {
      // A section outside a list: a plain group with its header.
      const auto& data = std::get<SectionData>(node.data);
      openTag(out, "section", "ui-section");
      out += '>';
      if (!data.header.empty())
        out += "<h2 class=\"ui-section-header\" dir=\"auto\">" + escapeHtml(data.header) + "</h2>";
      renderChildren(node, scope, path, out);
      out += "</section>";
      break;
    }
    case NodeKind::button:
      renderButton(node, scope, path, out);
      break;
    case NodeKind::link:
      renderLink(node, scope, path, out);
      break;
    case NodeKind::toggle:
      renderToggle(node, scope, path, out);
      break;
    case NodeKind::textField:
    case NodeKind::textEditor:
      renderTextInput(node, scope, path, out);
      break;
    case NodeKind::stepper:
      renderStepper(node, scope, path, out);
      break;
    case NodeKind::picker:
      renderPicker(node, scope, path, out);
      break;
    case NodeKind::menu:
      renderMenu(node, scope, path, out);
      break;
    case NodeKind::webPage:
      renderWebPage(node, out);
      break;
    case NodeKind::embed:
      renderEmbed(node, scope, path, out);
      break;
    case NodeKind::navigationLink:
      renderNavigationLink(node, scope, path, out);
      break;
    case NodeKind::navigationStack:
      renderNavigationStack(node, scope, path, out);
      break;
    case NodeKind::splitView:
      renderSplitView(node, scope, path, out);
      break;
  }
}

void Renderer::renderStack(const Node& node, const Scope& scope, const std::string& path,
                           std::string& out) {
  const auto& data = std::get<StackData>(node.data);
  std::string base = data.axis == StackAxis::horizontal ? "ui-hstack"
                     : data.axis == StackAxis::vertical ? "ui-vstack"
                                                        : "ui-zstack";
  base += " ui-align-" + std::string(alignmentName(data.alignment));
  if (data.spacing) {
    pendingAttributes_ += " style=\"gap:" + cssNumber(*data.spacing) + "px\"";
  }
  openTag(out, "div", base);
  out += '>';
  renderChildren(node, scope, path, out);
  out += "</div>";
}

void Renderer::renderText(const Node& node, std::string& out) {
  openTag(out, "span", "ui-text");
  // Isolated, with its own direction: a right-to-left override in one recipe's name cannot
  // reorder the text around it.
  out += " dir=\"auto\">";
  out += escapeHtml(node.text);
  out += "</span>";
}

void Renderer::renderSymbol(const Node& node, std::string& out) {
  // The node's own style attribute would clash with the mask's; its colour travels by class.
  std::string classes = std::move(pendingClasses_);
  std::string attributes = std::move(pendingAttributes_);
  pendingClasses_.clear();
  pendingAttributes_.clear();
  if (node.foreground && node.foreground->alpha < 1) classes += " ui-translucent";
  if (auto style = attributes.find(" style=\""); style != std::string::npos) {
    attributes.erase(style, attributes.find('"', style + 8) + 1 - style);
  }
  out += symbolMarkup(node.text, classes, attributes);
}

void Renderer::renderImage(const Node& node, std::string& out) {
  const auto& data = std::get<ImageData>(node.data);
  std::string source;
  if (data.source == ImageSource::web && isWebAddress(data.location)) {
    source = "image?url=" + percentEncode(data.location);
  } else if (data.source == ImageSource::file && !data.location.empty()) {
    source = "picture?name=" + percentEncode(data.location);
  }
  if (source.empty()) {
    openTag(out, "div", "ui-image ui-image-placeholder");
    out += "></div>";
    return;
  }
  openTag(out, "img", "ui-image");
  out += " src=\"" + escapeHtml(source) + "\" alt=\"\" loading=\"lazy\" decoding=\"async\"/>";
}

void Renderer::renderEmbed(const Node& node, const Scope& scope, const std::string& /*path*/,
                           std::string& out) {
  Scope inner = scope;
  inner.place = scope.place + "/" + node.text;
  View body = host_.screenBody(inner.place, std::get<EmbedData>(node.data).factory, scope.dismiss);
  openTag(out, "div", "ui-screen");
  out += '>';
  render(body, inner, "", out);
  out += "</div>";
}

}  // namespace platform::ui
