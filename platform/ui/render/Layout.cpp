/*
 * Draws the views that arrange others. Stacks, scroll views, sections, rectangles and embedded
 * screens open their element through the context's openElement, so the node's appearance classes
 * and style join the element's own. Rows made on demand write a bare group element and then draw
 * every row. Each handle is held in a named local while the children render through renderChildren
 * or render, and every child gets a path step below `path`.
 */
#include "platform/ui/render/Layout.h"

#include <string_view>

#include "platform/ui/HtmlText.h"
#include "platform/ui/render/CssNames.h"
#include "platform/ui/render/CssValues.h"
#include "platform/ui/render/Lists.h"

namespace platform::ui::render {

void renderStack(RenderContext& context, const Node& node, const Scope& scope,
                 const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<StackData>(node.data);
  // Horizontal maps to ui-hstack and vertical to ui-vstack; any other axis falls through to
  // ui-zstack.
  std::string_view axis = data.axis == StackAxis::horizontal ? "ui-hstack"
                          : data.axis == StackAxis::vertical ? "ui-vstack"
                                                             : "ui-zstack";
  std::string gap;
  // With no spacing, `gap` stays empty and the element gets no style of its own. Spacing 8 gives
  // "gap:" plus cssNumber(8) plus "px".
  if (data.spacing) gap = "gap:" + cssNumber(*data.spacing) + "px";
  // The class parts are joined in order, for example "ui-vstack" followed by " ui-align-" and the
  // cssName of the alignment; the leading space keeps the two classes apart.
  auto stack = context.openElement(html, "div", {axis, " ui-align-", cssName(data.alignment)}, gap);
  context.renderChildren(node, scope, path, html);
}

void renderScroll(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<ScrollData>(node.data);
  auto scroll =
      context.openElement(html, "div",
                          {data.axis == Axis::horizontal ? "ui-scroll ui-scroll-horizontal"
                                                         : "ui-scroll ui-scroll-vertical",
                           data.showsIndicators ? "" : " ui-scroll-hidden-indicators"});
  context.renderChildren(node, scope, path, html);
}

void renderSection(RenderContext& context, const Node& node, const Scope& scope,
                   const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<SectionData>(node.data);
  auto section = context.openElement(html, "section", {"ui-section"});
  // An empty header writes no h2 at all; dir=auto lets the browser take the direction from the
  // header text.
  if (!data.header.empty()) {
    auto header = html.open("h2");
    header.attribute("class", "ui-section-header").attribute("dir", "auto");
    html.text(data.header);
  }
  context.renderChildren(node, scope, path, html);
}

void renderRows(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html) {
  const auto& rows = std::get<LazyRows>(node.data);
  auto group = context.openElement(html, "div", {"ui-group"});
  // At the root the path is empty, so row steps get no leading dot.
  const std::string prefix = path.empty() ? "" : path + ".";
  // Unlike a list, there is no row budget here: every row is built and drawn. A missing builder
  // draws none, whatever the count.
  for (std::size_t j = 0; j < rows.count && rows.build; ++j) {
    View row = rows.build(j);
    // Holder index 0 is passed, so row 3 with no identity gets the step "0.3".
    context.render(row, scope, prefix + lazyRowStep(rows, row.node(), 0, j), html);
  }
}

void renderShape(RenderContext& context, const Node& node, HtmlWriter& html) {
  if (node.kind == NodeKind::spacer) {
    context.openElement(html, "div", {"ui-spacer"});
  } else if (node.kind == NodeKind::divider) {
    context.openElement(html, "hr", {"ui-divider"});
  } else {
    // Any kind other than spacer or divider must carry a Color; std::get throws bad_variant_access
    // otherwise.
    std::string fill = "background-color:" + cssColor(std::get<Color>(node.data));
    context.openElement(html, "div", {"ui-rectangle"}, fill);
  }
}

void renderEmbed(RenderContext& context, const Node& node, const Scope& scope, HtmlWriter& html) {
  Scope inner = scope;
  // With scope place "/main" and node text "Inbox", the embedded screen lives at "/main/Inbox".
  // Its control ids and host state are keyed under that place.
  inner.place = scope.place + "/" + node.text;
  View body =
      context.host().screenBody(inner.place, std::get<EmbedData>(node.data).factory, scope.dismiss);
  auto screen = context.openElement(html, "div", {"ui-screen"});
  // The path restarts empty, because the new place already keeps ids apart from the outer
  // screen's.
  context.render(body, inner, "", html);
}

}  // namespace platform::ui::render
