// What is drawn above the window once it is drawn: the sheets, then the alerts (so an alert
// raised inside a sheet shows above it), then the file panels.
#pragma once

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/render/RenderContext.h"

namespace platform::ui::render {

// Every presentation the context queued; sheets met while drawing sheets are drawn too.
void renderPresentations(RenderContext& context, HtmlWriter& html);

}  // namespace platform::ui::render
