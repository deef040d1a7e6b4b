/*
 * Routes a node to the function of its family that draws it, chosen by the node's kind. renderOwn
 * is the entry point: it skips empty nodes and hands the node to the context as the current
 * appearance while it is drawn. The first element opened then carries the node's classes, styles
 * and attributes. Groups are drawn here as a ui-group div around their children. Every other kind
 * goes through renderContent's switch.
 */
#include "platform/ui/render/Content.h"

#include "platform/ui/render/Buttons.h"
#include "platform/ui/render/Layout.h"
#include "platform/ui/render/Lists.h"
#include "platform/ui/render/Navigation.h"
#include "platform/ui/render/TextAndImages.h"
#include "platform/ui/render/TextFields.h"

namespace platform::ui::render {
namespace {

void renderContent(RenderContext& context, const Node& node, const Scope& scope,
                   const std::string& path, HtmlWriter& html) {
  // Every kind has its own case and there is no default. Empty and group are handled in renderOwn
  // before this switch, so their case does nothing here.
  switch (node.kind) {
    case NodeKind::empty:
    case NodeKind::group:
      return;
    case NodeKind::text:
      return renderText(context, node, html);
    case NodeKind::symbol:
      return renderSymbol(context, node.text, html);
    case NodeKind::image:
      return renderImage(context, node, html);
    case NodeKind::spacer:
    case NodeKind::divider:
    case NodeKind::rectangle:
      return renderShape(context, node, html);
    case NodeKind::stack:
      return renderStack(context, node, scope, path, html);
    case NodeKind::scroll:
      return renderScroll(context, node, scope, path, html);
    case NodeKind::grid:
      return renderGrid(context, node, scope, path, html);
    case NodeKind::list:
      return renderList(context, node, scope, path, html);
    case NodeKind::rows:
      return renderRows(context, node, scope, path, html);
    case NodeKind::section:
      return renderSection(context, node, scope, path, html);
    case NodeKind::button:
      return renderButton(context, node, scope, path, html);
    case NodeKind::link:
      return renderLink(context, node, scope, path, html);
    case NodeKind::toggle:
      return renderToggle(context, node, scope, path, html);
    case NodeKind::textField:
    case NodeKind::textEditor:
    case NodeKind::growingTextField:
      return renderTextInput(context, node, scope, path, html);
    case NodeKind::stepper:
      return renderStepper(context, node, scope, path, html);
    case NodeKind::picker:
      return renderPicker(context, node, scope, path, html);
    case NodeKind::menu:
      return renderMenu(context, node, scope, path, html);
    case NodeKind::webPage:
      return renderWebPage(context, node, html);
    case NodeKind::isolatedDocument:
      return renderIsolatedDocument(node, html);
    case NodeKind::embed:
      return renderEmbed(context, node, scope, html);
    case NodeKind::navigationLink:
      return renderNavigationLink(context, node, scope, path, html);
    case NodeKind::navigationStack:
      return renderNavigationStack(context, node, scope, path, html);
    case NodeKind::splitView:
      return renderSplitView(context, node, scope, path, html);
    case NodeKind::actionStepper:
      return renderActionStepper(context, node, scope, path, html);
    case NodeKind::progress:
      return renderProgress(context, node, html);
    case NodeKind::linearGradient:
      return renderGradient(context, node, html);
    case NodeKind::photosPicker:
      return renderPhotosPicker(context, node, scope, path, html);
  }
}

}  // namespace

void renderOwn(RenderContext& context, const Node& node, const Scope& scope,
               const std::string& path, HtmlWriter& html) {
  if (node.kind == NodeKind::empty) return;
  context.setAppearance(&node);
  if (node.kind == NodeKind::group) {
    // The div is opened before renderChildren, so the children are written inside the group's
    // element.
    auto group = context.openElement(html, "div", {"ui-group"});
    context.renderChildren(node, scope, path, html);
  } else {
    renderContent(context, node, scope, path, html);
  }
  // Cleared once the node is drawn, so the context keeps no pointer to this node after renderOwn
  // returns.
  context.setAppearance(nullptr);
}

}  // namespace platform::ui::render
