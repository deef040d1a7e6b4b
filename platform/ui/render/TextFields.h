// The controls the user types into: text fields, growing fields and text editors. The search
// field of a navigation bar takes its text the same way.
#pragma once

#include <string>

#include "platform/ui/Binding.h"
#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

void renderTextInput(RenderContext& context, const Node& node, const Scope& scope,
                     const std::string& path, HtmlWriter& html);
// Registers the handler that takes the page's text for `binding`, cut to `limit`.
void addTextHandler(RenderContext& context, const std::string& id,
                    const Binding<std::string>& binding, TextLimit limit);

}  // namespace platform::ui::render
