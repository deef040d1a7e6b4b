// A node's decorations (padding, frames, backgrounds, overlays, clips, borders, shadows,
// opacity) drawn as boxes around its own element, in the order the modifiers were applied.
#pragma once

#include <string>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

// The node's own element inside the boxes of its decorations.
void renderDecorated(RenderContext& context, const Node& node, const Scope& scope,
                     const std::string& path, HtmlWriter& html);

}  // namespace platform::ui::render
