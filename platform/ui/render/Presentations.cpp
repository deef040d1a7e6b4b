#include "platform/ui/render/Presentations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/render/CssNames.h"
#include "platform/ui/render/FilePanels.h"

namespace platform::ui::render {
namespace {

// The buttons an alert shows: "OK" when it has none, and a Cancel added when there is a
// destructive choice but no way to back out of it.
std::vector<AlertButton> alertButtonsShown(std::vector<AlertButton> buttons) {
  auto hasRole = [&](ButtonRole role) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [role](const AlertButton& b) { return b.role == role; });
  };
  if (buttons.empty()) {
    buttons.push_back({"OK", nullptr, ButtonRole::cancel});
  } else if (!hasRole(ButtonRole::cancel) && hasRole(ButtonRole::destructive)) {
    buttons.push_back({"Cancel", nullptr, ButtonRole::cancel});
  }
  return buttons;
}

// The button focused when the alert appears: Cancel, so Enter never destroys by surprise, else
// the first.
std::size_t defaultButton(const std::vector<AlertButton>& buttons) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].role == ButtonRole::cancel) return i;
  }
  return 0;
}

void renderSheet(RenderContext& context, const PendingPresentations::Sheet& sheet,
                 HtmlWriter& html) {
  Scope owner;
  owner.place = sheet.ownerPlace;
  std::string id = context.controlId(owner, sheet.controlPath);
  auto dismiss = sheet.model.dismiss;
  context.host().addHandler(id, ActionKind::dismiss, [dismiss](const std::string&) {
    if (dismiss) dismiss();
    return true;
  });
  // The dialog covers the window as the backdrop; a click on it outside the panel dismisses.
  auto dialog = html.open("dialog");
  dialog.flag("open").attribute("class", "ui-sheet").attribute("aria-modal", "true");
  addControl(dialog, id, ActionKind::dismiss);
  auto panel = html.open("div");
  panel.attribute("class", "ui-sheet-panel");
  Scope content;
  content.place = sheet.place;
  content.dismiss = dismiss;
  context.render(sheet.model.content ? sheet.model.content() : View(), content, "", html);
}

void renderAlertButtons(RenderContext& context, const PendingPresentations::Alert& pending,
                        HtmlWriter& html) {
  auto isPresented = pending.alert.isPresented;
  std::vector<AlertButton> buttons = alertButtonsShown(pending.alert.buttons);
  const std::size_t focused = defaultButton(buttons);
  auto row = html.open("div");
  row.attribute("class", "ui-alert-buttons");
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    std::string id = pending.controlId + "." + std::to_string(i);
    context.reserveControlId(id);
    context.host().addHandler(id, ActionKind::tap,
                              [isPresented, action = buttons[i].action](const std::string&) {
                                isPresented.set(false);
                                if (action) action();
                                return true;
                              });
    auto button = html.open("button");
    button.attribute("type", "button")
        .attribute("class", {"ui-button", roleClass(buttons[i].role)});
    addControl(button, id, ActionKind::tap);
    if (i == focused) button.flag("autofocus");
    html.text(buttons[i].label);
  }
}

// The alert as a modal dialog named by its title and described by its message; `index` makes
// the ids of those two unique in the frame.
void renderAlert(RenderContext& context, const PendingPresentations::Alert& pending,
                 std::size_t index, HtmlWriter& html) {
  const AlertData& alert = pending.alert;
  // Any way of closing it clears its binding: a button, Escape, the host's dismissal.
  context.host().addHandler(pending.controlId, ActionKind::dismiss,
                            [isPresented = alert.isPresented](const std::string&) {
                              isPresented.set(false);
                              return true;
                            });
  // Ids made here, never from the alert's texts, so no text can name another element.
  const std::string titleId = "ui-alert-" + std::to_string(index) + "-title";
  const std::string messageId = "ui-alert-" + std::to_string(index) + "-message";
  // The page shows it modally (focus kept inside, Escape as Cancel), above every sheet.
  auto dialog = html.open("dialog");
  dialog.flag("open").attribute("class", "ui-alert").attribute("role", "alertdialog");
  dialog.attribute("aria-modal", "true");
  addControl(dialog, pending.controlId, ActionKind::dismiss);
  dialog.attribute("aria-labelledby", titleId);
  if (!alert.message.empty()) dialog.attribute("aria-describedby", messageId);
  {
    auto title = html.open("h2");
    title.attribute("class", "ui-alert-title").attribute("id", titleId).attribute("dir", "auto");
    html.text(alert.title);
  }
  if (!alert.message.empty()) {
    auto message = html.open("p");
    message.attribute("class", "ui-alert-message").attribute("id", messageId);
    message.attribute("dir", "auto");
    html.text(alert.message);
  }
  renderAlertButtons(context, pending, html);
}

}  // namespace

void renderPresentations(RenderContext& context, HtmlWriter& html) {
  PendingPresentations& pending = context.presentations();
  // Sheets met while drawing sheets are appended, so an index loop draws them too; each is
  // copied first, as appending may move the others.
  for (std::size_t i = 0; i < pending.sheets.size(); ++i) {
    PendingPresentations::Sheet sheet = pending.sheets[i];
    renderSheet(context, sheet, html);
  }
  for (std::size_t i = 0; i < pending.alerts.size(); ++i) {
    renderAlert(context, pending.alerts[i], i, html);
  }
  renderFilePanels(context, html);
}

}  // namespace platform::ui::render
