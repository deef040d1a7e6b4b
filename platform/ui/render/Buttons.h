// The controls the user taps or chooses with: buttons and links, toggles, steppers, pickers and
// menus, and the photo picker. Each registers its handler under its control id.
#pragma once

#include <string>

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/render/RenderContext.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

void renderButton(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html);
// A link out of the app; an address that is not a web address draws an inactive label.
void renderLink(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html);
void renderToggle(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html);
// A labelled stepper of a bound number.
void renderStepper(RenderContext& context, const Node& node, const Scope& scope,
                   const std::string& path, HtmlWriter& html);
// An unlabelled stepper that calls its screen's increment and decrement actions.
void renderActionStepper(RenderContext& context, const Node& node, const Scope& scope,
                         const std::string& path, HtmlWriter& html);
// A menu picker is a <select>; segmented and inline pickers, and any picker in a menu, show
// their options side by side.
void renderPicker(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html);
void renderMenu(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html);
// A button that opens the browser's photo chooser, and a drop zone for photos.
void renderPhotosPicker(RenderContext& context, const Node& node, const Scope& scope,
                        const std::string& path, HtmlWriter& html);

}  // namespace platform::ui::render
