#include "platform/ui/render/Appearance.h"

#include <string_view>

#include "platform/ui/render/CssNames.h"
#include "platform/ui/render/CssValues.h"

namespace platform::ui::render {
namespace {

// Stands in for an attribute value to learn whether anything would be written to it.
struct Probe {
  bool isEmpty = true;
  template <class Part>
  Probe& add(const Part&) {
    isEmpty = false;
    return *this;
  }
};

// Written once for the attribute and once for the probe, so "is there any" can never disagree
// with what is written.
template <class Value>
void writeAppearanceClasses(Value& classes, const Node& node) {
  auto add = [&](std::string_view prefix, std::string_view name) {
    classes.add(" ").add(prefix).add(name);
  };
  if (node.font.style) add("ui-font-", cssName(*node.font.style));
  if (node.font.design) add("ui-design-", cssName(*node.font.design));
  if (node.font.weight) add("ui-weight-", cssName(*node.font.weight));
  if (node.foreground && node.foreground->alpha >= 1) add("ui-fg-", cssName(node.foreground->name));
  if (node.lineLimit) classes.add(" ui-line-limit");
  if (node.textCase) add("ui-case-", cssName(*node.textCase));
  if (node.textAlignment) add("ui-text-", cssName(*node.textAlignment));
  if (node.imageScale) add("ui-scale-", cssName(*node.imageScale));
  if (node.contentMode == Node::ContentMode::fit) classes.add(" ui-fit");
  if (node.contentMode == Node::ContentMode::fill) classes.add(" ui-fill");
  if (node.transition != Transition::none) add("ui-transition-", cssName(node.transition));
  if (node.isDisabled) classes.add(" ui-disabled");
  if (node.animation) {
    classes.add(*node.animation == Animation::spring ? " ui-animation-spring"
                                                     : " ui-animation-standard");
  }
  if (node.aspectRatio) {
    classes.add(node.aspectRatio->mode == ContentMode::fill ? " ui-aspect-fill" : " ui-aspect-fit");
  }
}

template <class Value>
void writeAppearanceStyle(Value& style, const Node& node) {
  // An opaque colour travels by class; only a translucent one needs its own declaration.
  if (node.foreground && node.foreground->alpha < 1) {
    style.add("color:").add(cssColor(*node.foreground)).add(";");
  }
  if (node.lineLimit) style.add("-webkit-line-clamp:").add(*node.lineLimit).add(";");
  if (node.tracking) style.add("letter-spacing:").add(*node.tracking).add("px;");
  if (node.lineSpacing) style.add("line-height:calc(1.29em + ").add(*node.lineSpacing).add("px);");
  if (node.aspectRatio) style.add("aspect-ratio:").add(node.aspectRatio->ratio).add(";");
}

}  // namespace

void addAppearanceClasses(HtmlWriter::AttributeValue& classes, const Node& node) {
  writeAppearanceClasses(classes, node);
}

void addAppearanceStyle(HtmlWriter::AttributeValue& style, const Node& node) {
  writeAppearanceStyle(style, node);
}

bool hasAppearanceStyle(const Node& node) {
  Probe probe;
  writeAppearanceStyle(probe, node);
  return !probe.isEmpty;
}

void addNodeAttributes(HtmlWriter::Element& element, const Node& node) {
  if (node.isScrolledToCenter) element.attribute("data-scroll-center", "true");
  if (node.tag) element.attribute("data-tag", *node.tag);
  // A button names itself from its label (iconLabel, Buttons.cpp).
  if (node.accessibilityLabel && node.kind != NodeKind::button) {
    element.attribute("aria-label", *node.accessibilityLabel);
  }
  // Below the page title (h1) and section headers (h2) of the screens.
  if (node.isHeading) element.attribute("role", "heading").attribute("aria-level", "3");
}

bool isTransparentGroup(const Node& node) {
  if (node.kind != NodeKind::group || !node.decorations.empty() || node.onTap || node.editMode) {
    return false;
  }
  Probe probe;
  writeAppearanceClasses(probe, node);
  writeAppearanceStyle(probe, node);
  return probe.isEmpty;
}

}  // namespace platform::ui::render
