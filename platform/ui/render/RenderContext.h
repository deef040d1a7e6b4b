// What every control's renderer needs while one frame is drawn: the host to register handlers
// with, the frame's control ids, the appearance waiting for the next element, the presentations
// to draw after the window, and the way back into the view tree for a control's children.
//
//   std::string id = context.controlId(scope, path);
//   context.host().addHandler(id, ActionKind::tap, handler);
//   auto button = context.openElement(html, "button", {"ui-button"});
//   addControl(button, id, ActionKind::tap);
//   context.render(label, scope, path + ".label", html);
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/Action.h"
#include "platform/ui/HtmlName.h"
#include "platform/ui/HtmlWriter.h"
#include "platform/ui/Node.h"
#include "platform/ui/RenderHost.h"
#include "platform/ui/render/PendingPresentations.h"
#include "platform/ui/render/Scope.h"

namespace platform::ui::render {

class RenderContext {
 public:
  explicit RenderContext(RenderHost& host) : host_(host) {}
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  RenderHost& host() { return host_; }
  PendingPresentations& presentations() { return presentations_; }

  // The view at `path`: its chrome and presentations collected, its hooks noted, its long press
  // and tap handlers, its decorations and its own element.
  void render(const View& view, const Scope& scope, const std::string& path, HtmlWriter& html);
  // The node's children, each at its own step of `path`; a plain group adds no element.
  void renderChildren(const Node& node, const Scope& scope, const std::string& path,
                      HtmlWriter& html);
  // Gives the page being drawn the node's title, toolbar and search field, queues the sheets,
  // alerts and file panels it presents, and notes its lifecycle hooks.
  void collectChrome(const Node& node, const Scope& scope, const std::string& path);

  // Makes `node`'s appearance go on the next element opened with openElement.
  void setAppearance(const Node* node) { pending_ = node; }
  // The node whose appearance the next element carries, now forgotten (null when none).
  const Node* takeAppearance() { return std::exchange(pending_, nullptr); }
  // Opens `tag` with class="<baseClasses…>" followed by the waiting appearance (its classes,
  // style, tag and accessibility label), which it then forgets; `ownStyle` joins the node's
  // style. The caller adds its own attributes.
  HtmlWriter::Element openElement(HtmlWriter& html, HtmlName tag,
                                  std::initializer_list<std::string_view> baseClasses,
                                  std::string_view ownStyle = {});

  // A control id unique in this frame, stable for the same place and path.
  std::string controlId(const Scope& scope, const std::string& path);
  // Takes `id` for this frame, made by its caller from an id controlId gave.
  void reserveControlId(std::string id) { usedIds_.insert(std::move(id)); }

 private:
  // Notes the node's task, onDisappear and onChange, and queues the file panels it presents.
  void noteLifecycle(const Node& node, const Scope& scope, const std::string& path);
  PendingPresentations::FilePanelIds filePanelIds(const Scope& scope, const std::string& panelPath);

  RenderHost& host_;
  const Node* pending_ = nullptr;
  std::set<std::string> usedIds_;
  PendingPresentations presentations_;
};

// data-control and data-action, which the page reports actions by.
void addControl(HtmlWriter::Element& element, const std::string& id, ActionKind kind);

}  // namespace platform::ui::render
