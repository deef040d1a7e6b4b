// The rows of a list being edited: each made on demand with its Move Up, Move Down and Delete
// buttons, and the whole run draggable, with the handler that checks and applies a drop.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/RowBudget.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

// The rows `item` makes, as far as `budget` allows, each with its edit controls; `item` is the
// holder's child `holderIndex` and `prefix` the holder's path with its trailing dot.
void renderEditableRows(RenderContext& context, const Node& item, std::size_t holderIndex,
                        const Scope& scope, const std::string& prefix, RowBudget& budget,
                        HtmlWriter& html);

}  // namespace platform::ui::render
