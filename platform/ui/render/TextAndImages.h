// The views that show rather than act: texts, symbols, images, gradients, the activity spinner
// and web content (a page's address with a link out, a sandboxed document).
#pragma once

#include <string_view>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"

namespace platform::ui::render {

void renderText(RenderContext& context, const Node& node, HtmlWriter& html);
// A span masked by the symbol's icon, drawn in the text colour; it carries the waiting
// appearance, if any, so buttons and pickers can draw bare symbols too.
void renderSymbol(RenderContext& context, std::string_view name, HtmlWriter& html);
void renderImage(RenderContext& context, const Node& node, HtmlWriter& html);
void renderGradient(RenderContext& context, const Node& node, HtmlWriter& html);
// An indeterminate progress bar with its label.
void renderProgress(RenderContext& context, const Node& node, HtmlWriter& html);
void renderWebPage(RenderContext& context, const Node& node, HtmlWriter& html);
// A document in an iframe that may run nothing and reach nothing.
void renderIsolatedDocument(const Node& node, HtmlWriter& html);

}  // namespace platform::ui::render
