// Turns a window's view tree into one frame of semantic HTML. One Renderer draws one frame: it
// asks its host for the bodies of the screens it meets (so the host can keep screens by place)
// and registers a handler for every control it draws. It writes only through HtmlWriter, in one
// pass into one string, so every text and attribute value in the frame is escaped.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Action.h"
#include "platform/ui/FileDownload.h"
#include "platform/ui/HtmlName.h"
#include "platform/ui/HtmlWriter.h"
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
  // Notes a view with an onDisappear action at `key` in this frame.
  virtual void noteDisappear(const std::string& key, const std::function<void()>& action) = 0;
  // Notes a view's onChange value at `key` in this frame, in tree order.
  virtual void noteChange(const std::string& key, const ValueChange& change) = 0;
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
    bool hidesBackButton = false;
  };
  struct Scope {
    std::string place;
    std::function<void()> dismiss;
    const NavigationContext* navigation = nullptr;
    Chrome* chrome = nullptr;
    bool inMenu = false;
    bool isEditing = false;  // lists show their rows' delete and move controls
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

  // Rows a list may still draw in this frame.
  struct RowBudget {
    std::size_t limit = 0;
    std::size_t drawn = 0;
    bool isExhausted = false;
    // True when one more row may be drawn, counting it; else marks the list as cut short.
    bool take();
  };
  // A run of a node's decorations drawn by one wrapping element, [first, end).
  struct DecorationBox {
    std::size_t first = 0;
    std::size_t end = 0;
  };

  // The boxes of the node's decorations, innermost first.
  static std::vector<DecorationBox> decorationBoxes(const Node& node);

  void render(const View& view, const Scope& scope, const std::string& path, HtmlWriter& html);
  void collectChrome(const Node& node, const Scope& scope, const std::string& path);
  // The node inside its decoration boxes, innermost box first in `boxes`.
  void renderBoxes(const Node& node, std::span<const DecorationBox> boxes, const Scope& scope,
                   const std::string& path, HtmlWriter& html);
  // `isPinned`: overlays that stick over the visible part of a vertical scroll view.
  void renderLayers(std::span<const Decoration> decorations, Decoration::Kind kind,
                    const Scope& scope, const std::string& path, HtmlWriter& html,
                    bool isPinned = false);
  // The node's own element, carrying its appearance.
  void renderOwn(const Node& node, const Scope& scope, const std::string& path, HtmlWriter& html);
  void renderContent(const Node& node, const Scope& scope, const std::string& path,
                     HtmlWriter& html);
  void renderChildren(const Node& node, const Scope& scope, const std::string& path,
                      HtmlWriter& html);

  void renderStack(const Node& node, const Scope& scope, const std::string& path, HtmlWriter& html);
  void renderScroll(const Node& node, const Scope& scope, const std::string& path,
                    HtmlWriter& html);
  void renderSection(const Node& node, const Scope& scope, const std::string& path,
                     HtmlWriter& html);
  void renderText(const Node& node, HtmlWriter& html);
  // Spacers, dividers and filled rectangles.
  void renderShape(const Node& node, HtmlWriter& html);
  void renderImage(const Node& node, HtmlWriter& html);
  // A span masked by the symbol's icon, drawn in the text colour.
  void renderSymbol(std::string_view name, HtmlWriter& html);
  void renderList(const Node& node, const Scope& scope, const std::string& path, HtmlWriter& html);
  // A section of a list with its header, rows and footer.
  void renderListSection(const Node& section, const Scope& scope, const std::string& path,
                         RowBudget& budget, HtmlWriter& html);
  // The rows among `holder`'s children [from, to), rows made on demand included.
  void renderListRows(const Node& holder, std::size_t from, std::size_t to, const Scope& scope,
                      const std::string& holderPath, RowBudget& budget, HtmlWriter& html);
  void renderLazyListRows(const LazyRows& rows, std::size_t holderIndex, const Scope& scope,
                          const std::string& prefix, RowBudget& budget, HtmlWriter& html);
  void renderListRow(const View& row, const Scope& scope, const std::string& rowPath,
                     HtmlWriter& html);
  // The sentinel that asks for more rows of the list or grid `id` when it comes into view.
  void renderMoreSentinel(const std::string& id, HtmlWriter& html);
  void renderRows(const Node& node, const Scope& scope, const std::string& path, HtmlWriter& html);
  void renderGrid(const Node& node, const Scope& scope, const std::string& path, HtmlWriter& html);
  void renderGridCell(const View& cell, const Scope& scope, const std::string& cellPath,
                      HtmlWriter& html);
  void renderButton(const Node& node, const Scope& scope, const std::string& path,
                    HtmlWriter& html);
  void renderLink(const Node& node, const Scope& scope, const std::string& path, HtmlWriter& html);
  void renderToggle(const Node& node, const Scope& scope, const std::string& path,
                    HtmlWriter& html);
  // Takes the page's text for `binding`, cut to `limit`.
  void addTextHandler(const std::string& id, const Binding<std::string>& binding, TextLimit limit);
  void renderTextInput(const Node& node, const Scope& scope, const std::string& path,
                       HtmlWriter& html);
  void renderStepper(const Node& node, const Scope& scope, const std::string& path,
                     HtmlWriter& html);
  void renderStepButton(const Node& node, const Scope& scope, const std::string& path, int delta,
                        HtmlWriter& html);
  void renderPicker(const Node& node, const Scope& scope, const std::string& path,
                    HtmlWriter& html);
  // A picker drawn as its options side by side (segmented, inline, or inside a menu).
  void renderPickerOptions(const Node& node, const Scope& scope, const std::string& path,
                           HtmlWriter& html);
  void renderMenu(const Node& node, const Scope& scope, const std::string& path, HtmlWriter& html);
  void renderWebPage(const Node& node, HtmlWriter& html);
  void renderIsolatedDocument(const Node& node, HtmlWriter& html);
  void renderEmbed(const Node& node, const Scope& scope, HtmlWriter& html);
  void renderNavigationLink(const Node& node, const Scope& scope, const std::string& path,
                            HtmlWriter& html);
  void renderNavigationStack(const Node& node, const Scope& scope, const std::string& path,
                             HtmlWriter& html);
  void renderSplitView(const Node& node, const Scope& scope, const std::string& path,
                       HtmlWriter& html);
  // One page of a stack or column: its navigation bar, search field and content.
  void renderPage(const View& content, const Scope& scope, const std::string& path,
                  std::function<void()> back, bool isHidden, HtmlWriter& html);
  void renderNavigationBar(const Chrome& chrome, const Scope& scope, const std::string& path,
                           const std::function<void()>& back, HtmlWriter& html);
  // The bar's row: leading items (after the back button), the inline title and principal
  // items, trailing items.
  void renderToolbar(const Chrome& chrome, const std::string* inlineTitle, const Scope& scope,
                     const std::string& path, const std::function<void()>& back, HtmlWriter& html);
  void renderToolbarItems(const Chrome& chrome, ToolbarPlacement placement, const Scope& scope,
                          HtmlWriter& html);
  void renderBackButton(const Scope& scope, const std::string& path,
                        const std::function<void()>& back, HtmlWriter& html);
  void renderSearchField(const Chrome& chrome, const Scope& scope, HtmlWriter& html);
  void renderPresentations(HtmlWriter& html);
  void renderSheet(const PendingSheet& sheet, HtmlWriter& html);
  // The alert as a modal dialog named by its title and described by its message; `index` makes
  // the ids of those two unique in the frame.
  void renderAlert(const PendingAlert& alert, std::size_t index, HtmlWriter& html);
  void renderAlertButtons(const PendingAlert& alert, HtmlWriter& html);

  // Presentation controls (RendererPresentation.cpp).
  void renderActionStepper(const Node& node, const Scope& scope, const std::string& path,
                           HtmlWriter& html);
  void renderActionStepButton(const std::function<void()>& action, bool isIncrement, bool isEnabled,
                              const std::string& id, HtmlWriter& html);
  void renderProgress(const Node& node, HtmlWriter& html);
  void renderGradient(const Node& node, HtmlWriter& html);

  // Opens `tag` with class="<baseClasses…>" followed by the appearance of the node being drawn
  // (its classes, style, tag and accessibility label), which it then forgets; `ownStyle` joins
  // the node's style. The caller adds its own attributes.
  HtmlWriter::Element openElement(HtmlWriter& html, HtmlName tag,
                                  std::initializer_list<std::string_view> baseClasses,
                                  std::string_view ownStyle = {});

  // A control id unique in this frame, stable for the same place and path.
  std::string controlId(const Scope& scope, const std::string& path);
  // data-control and data-action, which the page reports actions by.
  static void addControl(HtmlWriter::Element& element, const std::string& id, ActionKind kind);

  // --- Editing lists, lifecycle hooks and file panels (RendererEditing.cpp) ---------------
  // A file panel's control ids: its upload or download, Escape on it, its Cancel button.
  struct FilePanelIds {
    std::string transfer;
    std::string dismiss;
    std::string cancel;
  };
  struct PendingImporter {
    FileImporterModel model;
    FilePanelIds ids;
  };
  struct PendingExporter {
    FileExporterModel model;
    FilePanelIds ids;
  };
  FilePanelIds filePanelIds(const Scope& scope, const std::string& panelPath);
  // Notes the node's onDisappear and onChange, and the file panels it presents.
  void noteLifecycle(const Node& node, const Scope& scope, const std::string& path);
  // The view with the edit mode it sets for the lists inside it.
  void renderEditScope(const View& view, const Scope& scope, const std::string& path,
                       HtmlWriter& html);
  // Rows made on demand, each with its delete and move controls (the list is being edited).
  void renderEditableRows(const Node& item, std::size_t holderIndex, const Scope& scope,
                          const std::string& prefix, RowBudget& budget, HtmlWriter& html);
  struct EditableRow {
    std::size_t index = 0;
    std::size_t count = 0;
    std::string key;
    std::string moveId;
  };
  void renderEditableRow(const View& row, const Node& item, const EditableRow& place,
                         const Scope& scope, const std::string& rowPath, HtmlWriter& html);
  void renderRowEditButtons(const Node& item, const EditableRow& place, const std::string& name,
                            const Scope& scope, const std::string& rowPath, HtmlWriter& html);
  void addMoveHandler(const Node& item, const std::string& moveId, std::vector<std::string> keys);
  void renderPhotosPicker(const Node& node, const Scope& scope, const std::string& path,
                          HtmlWriter& html);
  void renderFilePanels(HtmlWriter& html);
  void renderFileImporter(const PendingImporter& importer, HtmlWriter& html);
  void renderFileExporter(const PendingExporter& exporter, HtmlWriter& html);
  // The panel's dialog, with Escape and its Cancel button running `cancel`.
  HtmlWriter::Element openFilePanel(const FilePanelIds& ids, std::string_view name,
                                    const std::function<void()>& cancel, HtmlWriter& html);
  void renderPanelCancel(const FilePanelIds& ids, HtmlWriter& html);
  std::vector<PendingImporter> importers_;
  std::vector<PendingExporter> exporters_;

  RenderHost& host_;
  // The node whose appearance the next element opened carries.
  const Node* pending_ = nullptr;
  std::set<std::string> usedIds_;
  std::vector<PendingSheet> sheets_;
  std::vector<PendingAlert> alerts_;
};

}  // namespace platform::ui
