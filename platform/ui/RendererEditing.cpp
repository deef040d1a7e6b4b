// The renderer's editing lists, lifecycle hooks, photo picker and file panels: rows with their
// delete and move controls, the places of onDisappear and onChange, and the elements the page
// script turns into the browser's file chooser, uploads and downloads.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/ui/HtmlText.h"
#include "platform/ui/KnownSymbol.h"
#include "platform/ui/Renderer.h"

namespace platform::ui {
namespace {

// The row a view makes is known by its identity, else by its place among the made rows.
std::string rowStep(const LazyRows& rows, const Node& row, std::size_t holderIndex,
                    std::size_t index) {
  // An identity from the rows' own identity function wins over one set on the built row, so a row
  // keeps its key when rows are inserted above it. Without either, the key is the holder's index
  // and the row's index. For example, holder 2 and row 5 give "2.5", which changes whenever the
  // row moves.
  if (rows.identity) return "#" + rows.identity(index);
  if (row.identity) return "#" + *row.identity;
  return std::to_string(holderIndex) + "." + std::to_string(index);
}

// Walks the whole subtree depth first and joins every non-empty text with single spaces. A row
// holding "Milk" and then "2 l" gives "Milk 2 l".
void collectTexts(const Node& node, std::string& out) {
  if (node.kind == NodeKind::text && !node.text.empty()) {
    out += out.empty() ? "" : " ";
    out += node.text;
  }
  for (const View& child : node.children) collectTexts(child.node(), out);
}

// What the row's controls are named after: its accessibility label, else its texts.
std::string rowName(const Node& row, std::size_t index) {
  if (row.accessibilityLabel) return *row.accessibilityLabel;
  std::string name;
  collectTexts(row, name);
  // Numbering is one-based for people, so the row at index 0 with no label and no text is named
  // "Row 1".
  return name.empty() ? "Row " + std::to_string(index + 1) : name;
}

// The accessible name of a control whose label may show only a symbol.
std::string labelName(const Node& control, const Node& label) {
  if (control.accessibilityLabel) return *control.accessibilityLabel;
  if (label.accessibilityLabel) return *label.accessibilityLabel;
  std::string texts;
  collectTexts(label, texts);
  // An empty result tells the caller to set no aria-label, because the visible text already names
  // the control.
  if (!texts.empty()) return {};  // the text names it
  // Returns the first symbol found in depth-first order, so a label with several symbols is named
  // after the first one.
  std::function<std::string(const Node&)> symbolOf = [&](const Node& node) -> std::string {
    if (node.kind == NodeKind::symbol) return node.text;
    for (const View& child : node.children) {
      if (auto found = symbolOf(child.node()); !found.empty()) return found;
    }
    return {};
  };
  std::string symbol = symbolOf(label);
  if (const KnownSymbol* known = findKnownSymbol(symbol)) return std::string(known->accessibleName);
  // A symbol with no entry in the known table is used by its raw name. A label with neither text
  // nor symbol falls back to "Choose Photos", the only caller being the photo picker.
  return symbol.empty() ? "Choose Photos" : symbol;
}

struct Move {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string key;
};

// Accepts only text that is entirely decimal digits. "12" gives 12, while "12x", "-1", "" and
// values beyond size_t give nullopt.
std::optional<std::size_t> parseIndex(std::string_view text) {
  std::size_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The empty check matters because from_chars on an empty range reports an error but leaves end
  // equal to the start.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "<from> <to> <key>", as the page sends a dropped row.
std::optional<Move> parseMove(std::string_view value) {
  // The key is everything after the second space, spaces included. "3 0 #a b" gives from 3, to 0
  // and key "#a b".
  auto first = value.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = value.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto from = parseIndex(value.substr(0, first));
  auto to = parseIndex(value.substr(first + 1, second - first - 1));
  if (!from || !to) return std::nullopt;
  return Move{*from, *to, std::string(value.substr(second + 1))};
}

bool isTokenCharacter(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$&^_.+-").find(char(c)) != std::string_view::npos;
}

// An extension (".ombrirecipesdata") or a MIME type ("application/zip", "image/*").
bool isFileType(std::string_view type) {
  // Lengths outside 2 to 100 are rejected first, so "." and "/" alone never pass.
  if (type.size() < 2 || type.size() > 100) return false;
  if (type.front() == '.') {
    // An extension may hold only letters, digits, dots, underscores and hyphens after its leading
    // dot, so ".tar.gz" passes and ".a b" does not.
    return std::all_of(type.begin() + 1, type.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
  }
  auto slash = type.find('/');
  // Both sides of the slash must be non-empty. "/png" and "image/" fail, and each side is either
  // "*" or made only of token characters.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size()) return false;
  auto part = [](std::string_view text) {
    return text == "*" || std::all_of(text.begin(), text.end(), isTokenCharacter);
  };
  return part(type.substr(0, slash)) && part(type.substr(slash + 1));
}

// The accept= list of the types; any other text is left out, so none reaches the page.
std::string acceptList(const std::vector<std::string>& types) {
  // Valid types are joined with commas in their given order. ["image/png", "bad type", ".txt"]
  // gives "image/png,.txt", with one log line for the dropped entry.
  std::string accept;
  for (const std::string& type : types) {
    if (!isFileType(type)) {
      log::write("UI: left out a file importer type that is neither an extension nor a MIME type");
      continue;
    }
    accept += accept.empty() ? "" : ",";
    accept += type;
  }
  return accept;
}

}  // namespace

// --- Lifecycle ----------------------------------------------------------------------------

void Renderer::noteLifecycle(const Node& node, const Scope& scope, const std::string& path) {
  // Each handler key joins the scope's place and the view's path, so the same path under two
  // places registers separately.
  const std::string key = scope.place + ":" + path;
  // A task runs as its view appears, after the view's onAppear.
  if (node.task) host_.noteAppear(key + "#task", node.task);
  // Each onChange is told apart by its position, e.g. "p:a.b#0" and "p:a.b#1", so reordering a
  // view's onChange modifiers changes which key each one has.
  if (node.onDisappear) host_.noteDisappear(key, node.onDisappear);
  for (std::size_t i = 0; i < node.changes.size(); ++i) {
    host_.noteChange(key + "#" + std::to_string(i), node.changes[i]);
  }
  for (std::size_t i = 0; i < node.fileImporters.size(); ++i) {
    // Only an importer whose isPresented binding is true this frame is queued. renderFilePanels
    // draws the queued panels after the rest of the frame.
    if (!node.fileImporters[i].isPresented.get()) continue;
    importers_.push_back(
        {node.fileImporters[i], filePanelIds(scope, path + ".importer" + std::to_string(i))});
  }
  for (std::size_t i = 0; i < node.fileExporters.size(); ++i) {
    // An exporter is queued only while its file binding holds a file, which renderFileExporter
    // relies on when it dereferences that file.
    if (!node.fileExporters[i].file.get()) continue;
    exporters_.push_back(
        {node.fileExporters[i], filePanelIds(scope, path + ".exporter" + std::to_string(i))});
  }
}

void Renderer::renderEditScope(const View& view, const Scope& scope, const std::string& path,
                               HtmlWriter& html) {
  Scope inner = scope;
  // The view's node must carry an edit-mode binding. Its current value decides whether the subtree
  // is drawn in editing mode.
  inner.isEditing = view.node().editMode->get();
  render(view, inner, path, html);
}

// --- Editing lists ------------------------------------------------------------------------

void Renderer::renderEditableRows(const Node& item, std::size_t holderIndex, const Scope& scope,
                                  const std::string& prefix, RowBudget& budget, HtmlWriter& html) {
  const auto& rows = std::get<LazyRows>(item.data);
  // The rows' own identity, if any, names the list in its move control id. Otherwise the list's
  // index in its holder is used.
  std::string rowsStep = item.identity ? "#" + *item.identity : std::to_string(holderIndex);
  EditableRow place;
  place.count = rows.count;
  place.moveId = controlId(scope, prefix + rowsStep + ".move");
  // The keys of the rows this frame shows: a drop is checked against them.
  std::vector<std::string> keys;
  // The loop stops early when the row budget runs out, so keys can hold fewer entries than
  // rows.count. A drop on a row not drawn this frame then fails the check in addMoveHandler.
  for (std::size_t j = 0; j < rows.count && budget.take(); ++j) {
    // A missing build function yields empty views, so rows are still counted and given keys.
    View row = rows.build ? rows.build(j) : View();
    place.index = j;
    place.key = rowStep(rows, row.node(), holderIndex, j);
    keys.push_back(place.key);
    renderEditableRow(row, item, place, scope, prefix + place.key, html);
  }
  // A single move handler serves the whole list. It receives the keys by value so it can check a
  // later drop against the rows this frame drew.
  if (item.onMove && !item.isDisabled) addMoveHandler(item, place.moveId, std::move(keys));
}

void Renderer::renderEditableRow(const View& row, const Node& item, const EditableRow& place,
                                 const Scope& scope, const std::string& rowPath, HtmlWriter& html) {
  auto element = html.open("li");
  element.attribute("class", "ui-row ui-row-editable");
  // The key and index on each li are what the page sends back in a drop value, in the form "from
  // to key".
  element.attribute("data-row-key", place.key).attribute("data-row-index", place.index);
  // Only movable, enabled lists make rows draggable and tie them to the list's move control.
  if (item.onMove && !item.isDisabled) {
    element.attribute("data-move-control", place.moveId).attribute("draggable", "true");
  }
  {
    auto content = html.open("div");
    content.attribute("class", "ui-row-content");
    render(row, scope, rowPath, html);
  }
  // The buttons follow the content inside the same li. Their accessible names use the row's name,
  // e.g. "Delete Milk".
  renderRowEditButtons(item, place, rowName(row.node(), place.index), scope, rowPath, html);
}

void Renderer::renderRowEditButtons(const Node& item, const EditableRow& place,
                                    const std::string& name, const Scope& scope,
                                    const std::string& rowPath, HtmlWriter& html) {
  auto buttons = html.open("div");
  buttons.attribute("class", "ui-row-edit");
  struct Edit {
    std::string_view which, label, symbol;
    bool enabled;
    std::function<void()> run;
  };
  const std::size_t j = place.index;
  auto move = item.onMove;
  auto remove = item.onDelete;
  // The move destination is an offset before which the row is placed. Moving row 2 up gives 1, and
  // moving it down gives 4, placing it after row 3, since 3 would leave it where it is.
  const bool active = !item.isDisabled;
  const Edit edits[] = {
      {"up", "Move Up ", "\xE2\x86\x91", active && move && j > 0, [move, j] { move({j}, j - 1); }},
      {"down", "Move Down ", "\xE2\x86\x93", active && move && j + 1 < place.count,
       [move, j] { move({j}, j + 2); }},
      {"delete", "Delete ", "Delete", active && bool(remove), [remove, j] { remove({j}); }},
  };
  for (const Edit& edit : edits) {
    // A button with no matching callback is not drawn at all. One that exists but is disabled,
    // such as Up on the first row, is drawn with no handler and marked disabled.
    if (edit.which != "delete" ? !move : !remove) continue;
    std::string id = controlId(scope, rowPath + ".edit-" + std::string(edit.which));
    if (edit.enabled) {
      // The handler returns true once the edit has run.
      host_.addHandler(id, ActionKind::tap, [run = edit.run](const std::string&) {
        run();
        return true;
      });
    }
    auto button = html.open("button");
    button.attribute("type", "button");
    button.attribute("class", {"ui-button ui-row-", edit.which,
                               edit.which == "delete" ? " ui-role-destructive" : ""});
    addControl(button, id, ActionKind::tap);
    button.attribute("data-edit", edit.which).attribute("aria-label", {edit.label, name});
    if (!edit.enabled) button.flag("disabled");
    html.text(edit.symbol);
  }
}

void Renderer::addMoveHandler(const Node& item, const std::string& moveId,
                              std::vector<std::string> keys) {
  // The count is taken from all rows, not only the drawn ones, so a drop may target offset count,
  // past the last row.
  const std::size_t count = std::get<LazyRows>(item.data).count;
  host_.addHandler(moveId, ActionKind::move,
                   [move = item.onMove, keys = std::move(keys), count](const std::string& value) {
                     auto parsed = parseMove(value);
                     // A drop from an older frame, or onto no row, changes nothing.
                     if (!parsed || parsed->from >= keys.size() || parsed->to > count ||
                         keys[parsed->from] != parsed->key) {
                       return false;
                     }
                     // Offsets from and from+1 both leave the row in place, since the row is put
                     // before the row at that offset. A drop from 2 to 3 is accepted but calls
                     // nothing.
                     if (parsed->to == parsed->from || parsed->to == parsed->from + 1) return true;
                     move({parsed->from}, parsed->to);
                     return true;
                   });
}

// --- Photo picker -------------------------------------------------------------------------

void Renderer::renderPhotosPicker(const Node& node, const Scope& scope, const std::string& path,
                                  HtmlWriter& html) {
  // The node must have at least one child, its label. The children's front is read without a
  // check.
  const auto& data = std::get<PhotosPickerData>(node.data);
  const Node& label = node.children.front().node();
  std::string id = controlId(scope, path);
  const bool enabled = !node.isDisabled;
  if (enabled) {
    // The upload handler is registered only when the picker is enabled, so a disabled picker's
    // uploads reach nothing.
    host_.addUploadHandler(
        id, [onPicked = data.onPicked, most = data.maxSelection](std::vector<PickedFile> files) {
          // A maximum of 0 means no limit. Otherwise extra files are dropped from the end, so a
          // maximum of 3 with 5 files keeps the first 3.
          if (most > 0 && files.size() > most)
            files.erase(files.begin() + std::ptrdiff_t(most), files.end());
          if (onPicked) onPicked(std::move(files));
        });
  }
  auto picker = openElement(html, "div", {"ui-photos-picker ui-drop-zone"});
  picker.attribute("data-upload", id).attribute("data-upload-kind", "photo");
  if (data.maxSelection > 0) picker.attribute("data-max-files", data.maxSelection);
  {
    auto button = html.open("button");
    button.attribute("type", "button").attribute("class", "ui-button ui-photos-picker-button");
    button.flag("data-upload-open");
    // The aria-label is set only when labelName returns a name, that is, when the label shows no
    // text of its own.
    if (std::string name = labelName(node, label); !name.empty()) {
      button.attribute("aria-label", name);
    }
    if (!enabled) button.flag("disabled");
    render(node.children.front(), scope, path.empty() ? "label" : path + ".label", html);
  }
  auto input = html.open("input");
  input.attribute("type", "file").attribute("class", "ui-file-input");
  input.attribute("accept", "image/*").attribute("tabindex", "-1").flag("hidden");
  // The multiple flag is left off only for a maximum of exactly 1, so 0, meaning no limit, allows
  // several files.
  if (data.maxSelection != 1) input.flag("multiple");
}

// --- File panels --------------------------------------------------------------------------

Renderer::FilePanelIds Renderer::filePanelIds(const Scope& scope, const std::string& panelPath) {
  // Each panel gets three ids from one path: the transfer id for the upload or download, plus
  // ".dismiss" and ".cancel".
  return {controlId(scope, panelPath), controlId(scope, panelPath + ".dismiss"),
          controlId(scope, panelPath + ".cancel")};
}

void Renderer::renderFilePanels(HtmlWriter& html) {
  for (const auto& importer : importers_) renderFileImporter(importer, html);
  for (const auto& exporter : exporters_) renderFileExporter(exporter, html);
}

HtmlWriter::Element Renderer::openFilePanel(const FilePanelIds& ids, std::string_view name,
                                            const std::function<void()>& cancel, HtmlWriter& html) {
  for (auto [id, kind] :
       {std::pair{&ids.dismiss, ActionKind::dismiss}, std::pair{&ids.cancel, ActionKind::tap}}) {
    host_.addHandler(*id, kind, [cancel](const std::string&) {
      cancel();
      return true;
    });
  }
  // Drawn as a sheet, so it is modal above any sheet it was presented from.
  auto dialog = html.open("dialog");
  // The caller keeps the returned dialog element while it writes the panel's content, so that
  // content nests inside it.
  dialog.flag("open").attribute("class", "ui-sheet ui-file-panel");
  dialog.attribute("aria-modal", "true").attribute("aria-label", name);
  addControl(dialog, ids.dismiss, ActionKind::dismiss);
  return dialog;
}

void Renderer::renderPanelCancel(const FilePanelIds& ids, HtmlWriter& html) {
  auto button = html.open("button");
  button.attribute("type", "button").attribute("class", "ui-button ui-role-cancel");
  addControl(button, ids.cancel, ActionKind::tap);
  html.text("Cancel");
}

void Renderer::renderFileImporter(const PendingImporter& importer, HtmlWriter& html) {
  const FileImporterModel& model = importer.model;
  // Clearing isPresented before the completion runs means the completion sees the importer already
  // closed and can present it again.
  auto finish = [model](std::optional<PickedFile> file) {
    model.isPresented.set(false);
    if (model.onCompletion) model.onCompletion(std::move(file));
  };
  host_.addUploadHandler(importer.ids.transfer, [finish](std::vector<PickedFile> files) {
    std::optional<PickedFile> file;
    // Only the first file of a pick is passed on. An empty pick reports nullopt, the same as
    // Cancel.
    if (!files.empty()) file = std::move(files.front());
    files.clear();  // any other file of the pick goes now
    finish(std::move(file));
  });
  auto dialog = openFilePanel(
      importer.ids, "Choose a File", [finish] { finish(std::nullopt); }, html);
  auto panel = html.open("div");
  panel.attribute("class", "ui-sheet-panel ui-file-panel-content");
  panel.attribute("data-upload", importer.ids.transfer).attribute("data-upload-kind", "file");
  // With data-upload-auto, the page is told to upload as soon as a file is chosen, since the panel
  // has no separate confirm button.
  panel.flag("data-upload-auto");
  {
    auto title = html.open("p");
    title.attribute("class", "ui-file-panel-title");
    html.text("Choose a file to open.");
  }
  {
    auto choose = html.open("button");
    choose.attribute("type", "button").attribute("class", "ui-button");
    choose.flag("data-upload-open").flag("data-autofocus");
    html.text("Choose File\xE2\x80\xA6");
  }
  renderPanelCancel(importer.ids, html);
  auto input = html.open("input");
  input.attribute("type", "file").attribute("class", "ui-file-input");
  // Types that fail isFileType are dropped here. An empty list gives an empty accept attribute.
  input.attribute("accept", acceptList(model.allowedTypes)).attribute("tabindex", "-1");
  input.flag("hidden");
}

void Renderer::renderFileExporter(const PendingExporter& exporter, HtmlWriter& html) {
  const FileExporterModel& model = exporter.model;
  // This relies on noteLifecycle having queued the exporter only while its file was set.
  std::optional<FileDownload> file = model.file.get();
  auto finish = [model] {
    model.file.set(std::nullopt);
    if (model.onCompletion) model.onCompletion();
  };
  // The same finish clears the file binding and runs the completion, whether the download
  // completes or the panel is cancelled or dismissed.
  host_.addDownload(exporter.ids.transfer, *file, finish);
  auto dialog = openFilePanel(exporter.ids, "Save a File", finish, html);
  auto panel = html.open("div");
  panel.attribute("class", "ui-sheet-panel ui-file-panel-content");
  {
    auto title = html.open("p");
    title.attribute("class", "ui-file-panel-title").attribute("dir", "auto");
    html.text(file->fileName);
  }
  {
    // The host names the file in its Content-Disposition, so the link carries no name.
    auto save = html.open("a");
    save.attribute("class", "ui-button");
    // The transfer id is percent-encoded because it travels in the query string.
    save.attribute("href", "download?control=" + percentEncode(exporter.ids.transfer));
    save.flag("download").flag("data-autofocus");
    html.text("Save File");
  }
  renderPanelCancel(exporter.ids, html);
}

}  // namespace platform::ui
