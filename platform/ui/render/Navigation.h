// Navigation: links that push a page or pick a sidebar row, stacks of pages with their bars
// (title, toolbar, back button, search field), and split views.
#pragma once

#include <string>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

// A button that activates the link's value in the enclosing stack or split view; outside one,
// or disabled, its label alone.
void renderNavigationLink(RenderContext& context, const Node& node, const Scope& scope,
                          const std::string& path, HtmlWriter& html);
void renderNavigationStack(RenderContext& context, const Node& node, const Scope& scope,
                           const std::string& path, HtmlWriter& html);
void renderSplitView(RenderContext& context, const Node& node, const Scope& scope,
                     const std::string& path, HtmlWriter& html);

}  // namespace platform::ui::render
