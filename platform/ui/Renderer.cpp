/*
 * Draws the root frame: the host's body for place "root" goes inside one ui-window div, which
 * closes at the end of the inner block so the presentations are written after it, not inside it.
 */
#include "platform/ui/Renderer.h"

#include <utility>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/render/Presentations.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui {

std::string Renderer::renderRoot(const ScreenFactory& rootFactory) {
  render::RenderContext context(host_);
  render::Scope scope;
  scope.place = "root";
  View body = host_.screenBody(scope.place, rootFactory, nullptr);
  HtmlWriter html(16 * 1024);
  {
    auto window = html.open("div");
    window.attribute("class", "ui-window");
    context.render(body, scope, "", html);
  }
  render::renderPresentations(context, html);
  return std::move(html).release();
}

}  // namespace platform::ui
