/*
 * Draws each pending file importer and exporter as an open modal dialog styled as a sheet, and
 * registers the handlers its controls and transfer need with the host. Both panels open through
 * openFilePanel, which wires Escape and the Cancel button to the same finish step a transfer uses,
 * so cancelling resets the model just as a completed transfer does. The importer's hidden file
 * input gets an accept list filtered down to well-formed extensions and MIME types. The exporter
 * links to the host's download route for its transfer id.
 */
#include "platform/ui/render/FilePanels.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/HtmlText.h"

namespace platform::ui::render {
namespace {

using FilePanelIds = PendingPresentations::FilePanelIds;

// A MIME type or subtype token may hold letters, digits and !#$&^_.+- only. A semicolon, space or
// quote fails, so parameters such as ";charset=utf-8" are rejected.
bool isTokenCharacter(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$&^_.+-").find(char(c)) != std::string_view::npos;
}

// An extension (".ombrirecipesdata") or a MIME type ("application/zip", "image/*").
bool isFileType(std::string_view type) {
  // The length must be 2 to 100, so a lone "." and empty text fail here.
  if (type.size() < 2 || type.size() > 100) return false;
  if (type.front() == '.') {
    return std::all_of(type.begin() + 1, type.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
  }
  auto slash = type.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size()) return false;
  auto part = [](std::string_view text) {
    return text == "*" || std::all_of(text.begin(), text.end(), isTokenCharacter);
  };
  return part(type.substr(0, slash)) && part(type.substr(slash + 1));
}

// The accept= list of the types; any other text is left out, so none reaches the page.
std::string acceptList(const std::vector<std::string>& types) {
  std::string accept;
  for (const std::string& type : types) {
    if (!isFileType(type)) {
      // The log names no rejected text, so nothing from the type list reaches the log either.
      log::write("UI: left out a file importer type that is neither an extension nor a MIME type");
      continue;
    }
    accept += accept.empty() ? "" : ",";
    accept += type;
  }
  return accept;
}

// The panel's dialog, with Escape and its Cancel button running `cancel`.
HtmlWriter::Element openFilePanel(RenderContext& context, const FilePanelIds& ids,
                                  std::string_view name, const std::function<void()>& cancel,
                                  HtmlWriter& html) {
  // Escape arrives as a dismiss action on the dialog and Cancel as a tap on its button; both run
  // the same cancel.
  for (auto [id, kind] :
       {std::pair{&ids.dismiss, ActionKind::dismiss}, std::pair{&ids.cancel, ActionKind::tap}}) {
    context.host().addHandler(*id, kind, [cancel](const std::string&) {
      cancel();
      return true;
    });
  }
  // Drawn as a sheet, so it is modal above any sheet it was presented from.
  auto dialog = html.open("dialog");
  dialog.flag("open").attribute("class", "ui-sheet ui-file-panel");
  dialog.attribute("aria-modal", "true").attribute("aria-label", name);
  addControl(dialog, ids.dismiss, ActionKind::dismiss);
  // Returned still open, so whatever the caller writes while holding it lands inside the dialog.
  return dialog;
}

void renderPanelCancel(const FilePanelIds& ids, HtmlWriter& html) {
  auto button = html.open("button");
  button.attribute("type", "button").attribute("class", "ui-button ui-role-cancel");
  addControl(button, ids.cancel, ActionKind::tap);
  html.text("Cancel");
}

void renderFileImporter(RenderContext& context, const PendingPresentations::Importer& importer,
                        HtmlWriter& html) {
  const FileImporterModel& model = importer.model;
  // Clears isPresented first, then hands onCompletion the picked file, or nullopt when the panel
  // was cancelled.
  auto finish = [model](std::optional<PickedFile> file) {
    model.isPresented.set(false);
    if (model.onCompletion) model.onCompletion(std::move(file));
  };
  context.host().addUploadHandler(importer.ids.transfer, [finish](std::vector<PickedFile> files) {
    std::optional<PickedFile> file;
    // Only the first picked file is passed on, and an empty pick finishes exactly like Cancel.
    if (!files.empty()) file = std::move(files.front());
    files.clear();  // any other file of the pick goes now
    finish(std::move(file));
  });
  auto dialog = openFilePanel(
      context, importer.ids, "Choose a File", [finish] { finish(std::nullopt); }, html);
  auto panel = html.open("div");
  panel.attribute("class", "ui-sheet-panel ui-file-panel-content");
  panel.attribute("data-upload", importer.ids.transfer).attribute("data-upload-kind", "file");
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
  // With tabindex -1 and hidden, focus stays on Choose File. The accept list is empty when every
  // type was left out.
  input.attribute("accept", acceptList(model.allowedTypes)).attribute("tabindex", "-1");
  input.flag("hidden");
}

void renderFileExporter(RenderContext& context, const PendingPresentations::Exporter& exporter,
                        HtmlWriter& html) {
  const FileExporterModel& model = exporter.model;
  std::optional<FileDownload> file = model.file.get();
  auto finish = [model] {
    // Clearing the file ends the exporter's presentation; the same step runs for Cancel and Escape
    // through openFilePanel.
    model.file.set(std::nullopt);
    if (model.onCompletion) model.onCompletion();
  };
  context.host().addDownload(exporter.ids.transfer, *file, finish);
  auto dialog = openFilePanel(context, exporter.ids, "Save a File", finish, html);
  auto panel = html.open("div");
  panel.attribute("class", "ui-sheet-panel ui-file-panel-content");
  {
    auto title = html.open("p");
    // With dir=auto, a right-to-left file name displays in its own direction.
    title.attribute("class", "ui-file-panel-title").attribute("dir", "auto");
    html.text(file->fileName);
  }
  {
    // The host names the file in its Content-Disposition, so the link carries no name.
    auto save = html.open("a");
    save.attribute("class", "ui-button");
    // Percent-encoding keeps the transfer id intact as the control query value.
    save.attribute("href", "download?control=" + percentEncode(exporter.ids.transfer));
    save.flag("download").flag("data-autofocus");
    html.text("Save File");
  }
  renderPanelCancel(exporter.ids, html);
}

}  // namespace

void renderFilePanels(RenderContext& context, HtmlWriter& html) {
  const PendingPresentations& pending = context.presentations();
  // Importers are written before exporters, each in the order the pending list holds them.
  for (const auto& importer : pending.importers) renderFileImporter(context, importer, html);
  for (const auto& exporter : pending.exporters) renderFileExporter(context, exporter, html);
}

}  // namespace platform::ui::render
