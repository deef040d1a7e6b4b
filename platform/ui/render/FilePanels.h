// The file importer's and exporter's panels: modal dialogs the page script turns into the
// browser's file chooser and upload, or a download link, with Escape and Cancel closing them.
#pragma once

#include "platform/ui/HtmlWriter.h"
#include "platform/ui/render/RenderContext.h"

namespace platform::ui::render {

// The importers' panels, then the exporters', as the context queued them.
void renderFilePanels(RenderContext& context, HtmlWriter& html);

}  // namespace platform::ui::render
