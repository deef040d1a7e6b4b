#include "platform/ui/render/TextAndImages.h"

#include <string>

#include "platform/ui/HtmlText.h"
#include "platform/ui/render/Appearance.h"
#include "platform/ui/render/CssValues.h"

namespace platform::ui::render {

void renderText(RenderContext& context, const Node& node, HtmlWriter& html) {
  auto text = context.openElement(html, "span", {"ui-text"});
  // Isolated, with its own direction: a right-to-left override in one recipe's name cannot
  // reorder the text around it.
  text.attribute("dir", "auto");
  html.text(node.text);
}

void renderSymbol(RenderContext& context, std::string_view name, HtmlWriter& html) {
  const Node* node = context.takeAppearance();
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

void renderImage(RenderContext& context, const Node& node, HtmlWriter& html) {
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
    context.openElement(html, "div", {"ui-image ui-image-placeholder"});
    return;
  }
  auto image = context.openElement(html, "img", {"ui-image"});
  image.attribute("src", source).attribute("alt", "");
  image.attribute("loading", "lazy").attribute("decoding", "async");
}

void renderGradient(RenderContext& context, const Node& node, HtmlWriter& html) {
  auto gradient = context.openElement(html, "div", {"ui-gradient"},
                                      gradientStyle(std::get<GradientData>(node.data)));
  gradient.attribute("aria-hidden", "true");
}

void renderProgress(RenderContext& context, const Node& node, HtmlWriter& html) {
  // No aria-valuenow: the progress is indeterminate.
  auto progress = context.openElement(html, "div", {"ui-progress"});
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

void renderWebPage(RenderContext& context, const Node& node, HtmlWriter& html) {
  auto page = context.openElement(html, "div", {"ui-web-page"});
  {
    auto address = html.open("p");
    address.attribute("class", "ui-web-address");
    html.text(node.text);
  }
  if (!isWebAddress(node.text)) return;
  auto open = html.open("a");
  open.attribute("class", "ui-button ui-web-open").attribute("href", node.text);
  open.attribute("target", "_blank").attribute("rel", "noopener noreferrer");
  html.text("Open in Browser");
}

void renderIsolatedDocument(const Node& node, HtmlWriter& html) {
  auto frame = html.open("iframe");
  // An empty sandbox list: no script, no forms, no navigation, no popups, an opaque origin.
  frame.attribute("sandbox", "").attribute("class", "ui-isolated-document");
  frame.attribute("title", node.accessibilityLabel.value_or(""));
  frame.attribute("tabindex", "-1").attribute("srcdoc", node.text);
}

}  // namespace platform::ui::render
