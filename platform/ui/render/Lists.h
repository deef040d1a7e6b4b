// Lists and grids: sections with headers and footers, rows given or made on demand, and the
// sentinel that asks for the next batch of rows when the page scrolls to it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

void renderList(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html);
void renderGrid(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html);
// The path step of the row made on demand at `index`: its identity, else its place among the
// made rows of the holder's child `holderIndex`.
std::string lazyRowStep(const LazyRows& rows, const Node& row, std::size_t holderIndex,
                        std::size_t index);

}  // namespace platform::ui::render
