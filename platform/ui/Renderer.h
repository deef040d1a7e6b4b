// Turns a window's view tree into one frame of semantic HTML. One Renderer draws one frame: it
// asks its host for the bodies of the screens it meets (so the host can keep screens by place)
// and registers a handler for every control it draws.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Action.h"
#include "platform/ui/FileDownload.h"
#include "platform/ui/Node.h"
#include "platform/ui/PickedFile.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/View.h"

namespace platform::ui {

class RenderHost {
 public:
  virtual ~RenderHost() = default;
  // The body of the screen at `place`, made with `factory` if there is none yet. `dismiss`
  // closes the sheet or page around it (null at the root).
  virtual View screenBody(const std::string& place, const ScreenFactory& factory,
                          std::function<void()> dismiss) = 0;
  // The handler of one control; it returns false when the value is malformed.
  virtual void addHandler(const std::string& controlId, ActionKind kind,
                          std::function<bool(const std::string& value)> handler) = 0;
  // How many rows the lazy list `listId` may draw.
  virtual std::size_t rowLimit(const std::string& listId) = 0;
  // Lets the lazy list `listId` draw another batch of rows from the next frame on.
  virtual void raiseRowLimit(const std::string& listId) = 0;
  // Notes a view with an onAppear action at `key` in this frame.
  virtual void noteAppear(const std::string& key, const std::function<void()>& action) = 0;
  // The handler of the files picked with one control (photo picker, file importer).
  virtual void addUploadHandler(const std::string& controlId,
                                std::function<void(std::vector<PickedFile>)> handler) = 0;
  // The download one control offers (file exporter), and what to do once the browser has it.
  virtual void addDownload(const std::string& controlId, FileDownload download,
                           std::function<void()> delivered) = 0;
};

class Renderer {
 public:
  explicit Renderer(RenderHost& host) : host_(host) {}
  // The body HTML for the screen at place "root".
  std::string renderRoot(const ScreenFactory& rootFactory);

 private:
  struct NavigationContext {
    std::function<void(const NavigationValue&)> activate;
    std::function<std::optional<std::string>()> selected;
  };
  struct Chrome {
    std::optional<std::string> title;
    TitleDisplayMode mode = TitleDisplayMode::automatic;
    std::vector<std::pair<ToolbarItem, std::string>> toolbar;  // item, control path
    std::optional<std::pair<SearchField, std::string>> search;
  };
  struct Scope {
    std::string place;
    std::function<void()> dismiss;
    const NavigationContext* navigation = nullptr;
    Chrome* chrome = nullptr;
    bool inMenu = false;
  };
  struct PendingSheet {
    SheetModel model;
    std::string place;
    std::string controlPath;
    std::string ownerPlace;
  };
  struct PendingAlert {
    AlertData alert;
    std::string controlId;
  };

  void render(const View& view, const Scope& scope, const std::string& path, std::string& out);
  void renderContent(const Node& node, const Scope& scope, const std::string& path,
                     std::string& out);
  void renderChildren(const Node& node, const Scope& scope, const std::string& path,
                      std::string& out);
  void collectChrome(const Node& node, const Scope& scope, const std::string& path);
  std::string decorate(const Node& node, const Scope& scope, const std::string& path,
                       std::string content);

  void renderStack(const Node& node, const Scope& scope, const std::string& path, std::string& out);
  void renderText(const Node& node, std::string& out);
  void renderSymbol(const Node& node, std::string& out);
  void renderImage(const Node& node, std::string& out);
  void renderList(const Node& node, const Scope& scope, const std::string& path, std::string& out);
  void renderRows(const Node& node, const Scope& scope, const std::string& path, std::string& out);
  void renderGrid(const Node& node, const Scope& scope, const std::string& path, std::string& out);
  void renderButton(const Node& node, const Scope& scope, const std::string& path,
                    std::string& out);
  void renderLink(const Node& node, const Scope& scope, const std::string& path, std::string& out);
  void renderToggle(const Node& node, const Scope& scope, const std::string& path,
                    std::string& out);
  // Takes the page's text for `binding`, cut to `limit`.
  void addTextHandler(const std::string& id, const Binding<std::string>& binding, TextLimit limit);
  void renderTextInput(const Node& node, const Scope& scope, const std::string& path,
                       std::string& out);
  void renderStepper(const Node& node, const Scope& scope, const std::string& path,
                     std::string& out);
  void renderPicker(const Node& node, const Scope& scope, const std::string& path,
                    std::string& out);
  void renderMenu(const Node& node, const Scope& scope, const std::string& path, std::string& out);
  void renderWebPage(const Node& node, std::string& out);
  void renderEmbed(const Node& node, const Scope& scope, const std::string& path, std::string& out);
  void renderNavigationLink(const Node& node, const Scope& scope, const std::string& path,
                            std::string& out);
  void renderNavigationStack(const Node& node, const Scope& scope, const std::string& path,
                             std::string& out);
  void renderSplitView(const Node& node, const Scope& scope, const std::string& path,
                       std::string& out);
  // One page of a stack or column: its navigation bar, search field and content.
  void renderPage(const View& content, const Scope& scope, const std::string& path,
                  std::function<void()> back, bool isHidden, std::string& out);
  void renderNavigationBar(const Chrome& chrome, const Scope& scope, const std::string& path,
                           const std::function<void()>& back, std::string& out);
  void renderPresentations(std::string& out);
  void renderSheet(const PendingSheet& sheet, std::string& out);
  void renderAlert(const PendingAlert& alert, std::string& out);

  // Starts `<tag class="base …"` with the pending appearance classes and attributes of the
  // node being drawn, which it then clears; the caller adds attributes and closes the tag.
  void openTag(std::string& out, std::string_view tag, std::string_view baseClass);

  // A control id unique in this frame, stable for the same place and path.
  std::string controlId(const Scope& scope, const std::string& path);
  std::string controlAttributes(const std::string& id, ActionKind kind);

  RenderHost& host_;
  std::string pendingClasses_;
  std::string pendingAttributes_;
  std::set<std::string> usedIds_;
  std::vector<PendingSheet> sheets_;
  std::vector<PendingAlert> alerts_;
};

}  // namespace platform::ui
