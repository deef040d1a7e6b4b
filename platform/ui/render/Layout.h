// The views that arrange others: stacks, scroll views, sections outside a list, plain rows made
// on demand, spacers, dividers and filled rectangles, and a screen embedded in another.
#pragma once

#include <string>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

void renderStack(RenderContext& context, const Node& node, const Scope& scope,
                 const std::string& path, HtmlWriter& html);
void renderScroll(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html);
// A section outside a list: a plain group with its header.
void renderSection(RenderContext& context, const Node& node, const Scope& scope,
                   const std::string& path, HtmlWriter& html);
// Rows made on demand outside a list: all of them, as a plain group.
void renderRows(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html);
// Spacers, dividers and filled rectangles.
void renderShape(RenderContext& context, const Node& node, HtmlWriter& html);
// The screen the node names, kept by the host at its own place below the scope's.
void renderEmbed(RenderContext& context, const Node& node, const Scope& scope, HtmlWriter& html);

}  // namespace platform::ui::render
