// A node's own element: the one switch from a node's kind to the function of its family that
// draws it (TextAndImages, Layout, Buttons, TextFields, Lists, Navigation). A new control adds
// its case here.
#pragma once

#include <string>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

// The node's own element carrying its appearance, with what it holds; nothing for an empty node.
void renderOwn(RenderContext& context, const Node& node, const Scope& scope,
               const std::string& path, HtmlWriter& html);

}  // namespace platform::ui::render
