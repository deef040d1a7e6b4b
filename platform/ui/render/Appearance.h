// A node's inherited appearance on the element drawn for it: font, colour and layout classes,
// the style declarations no class can carry, and its tag, accessibility label and scroll
// request. RenderContext::openElement puts them on the first element a control opens.
#pragma once

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"

namespace platform::ui::render {

// The classes of the node's appearance, each with its leading space.
void addAppearanceClasses(HtmlWriter::AttributeValue& classes, const Node& node);
// The style declarations of the node's appearance, each ending in ";".
void addAppearanceStyle(HtmlWriter::AttributeValue& style, const Node& node);
// True when addAppearanceStyle would write anything.
bool hasAppearanceStyle(const Node& node);
// The node's tag, accessibility label, heading level and scroll request.
void addNodeAttributes(HtmlWriter::Element& element, const Node& node);
// True when the node is a group that draws nothing of its own around its children.
bool isTransparentGroup(const Node& node);

}  // namespace platform::ui::render
