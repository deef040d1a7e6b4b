// Turns a window's view tree into one frame of semantic HTML. One Renderer draws one frame: it
// asks its host for the bodies of the screens it meets (so the host can keep screens by place)
// and registers a handler for every control it draws. It writes only through HtmlWriter, in one
// pass into one string, so every text and attribute value in the frame is escaped. The drawing
// itself lives in render/, one file per family of controls.
//
//   Renderer renderer(host);
//   std::string body = renderer.renderRoot(rootFactory);
#pragma once

#include <string>

#include "platform/ui/RenderHost.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Renderer {
 public:
  explicit Renderer(RenderHost& host) : host_(host) {}
  // The body HTML for the screen at place "root".
  std::string renderRoot(const ScreenFactory& rootFactory);

 private:
  RenderHost& host_;
};

}  // namespace platform::ui
