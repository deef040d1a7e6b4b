// The renderer's navigation: links, stacks of pages with their bars, split views, and the
// sheets and alerts drawn above the window.
#include "platform/ui/HtmlText.h"
#include "platform/ui/Renderer.h"

namespace platform::ui {
namespace {

const std::string kBackSymbol = symbolMarkup("chevron.backward");

}  // namespace

void Renderer::renderNavigationLink(const Node& node, const Scope& scope, const std::string& path,
                                    std::string& out) {
  const auto& value = std::get<NavigationLinkData>(node.data).value;
  const NavigationContext* navigation = scope.navigation;
  if (!navigation || node.isDisabled) {
    openTag(out, "div", "ui-navigation-link ui-disabled");
    out += '>';
    render(node.children.front(), scope, path + ".label", out);
    out += "</div>";
    return;
  }
  std::string id = controlId(scope, path);
  auto activate = navigation->activate;
  host_.addHandler(id, ActionKind::tap, [activate, value](const std::string&) {
    activate(value);
    return true;
  });
  bool isSelected = false;
  if (navigation->selected) {
    auto selected = navigation->selected();
    isSelected = selected && *selected == value.identity;
  }
  openTag(out, "button",
          isSelected ? "ui-button ui-navigation-link ui-selected" : "ui-button ui-navigation-link");
  out += " type=\"button\"" + controlAttributes(id, ActionKind::tap);
  if (isSelected) out += " aria-current=\"true\"";
  out += '>';
  render(node.children.front(), scope, path + ".label", out);
  out += "<span class=\"ui-chevron\" aria-hidden=\"true\"></span></button>";
}

void Renderer::renderNavigationStack(const Node& node, const Scope& scope, const std::string& path,
                                     std::string& out) {
  const auto& model = std::get<NavigationPathModel>(node.data);
  std::size_t count = model.count();
  NavigationContext context{model.push, nullptr};
  openTag(out, "div", "ui-navigation-stack");
  out += '>';
  Scope root = scope;
  root.navigation = &context;
  root.chrome = nullptr;
  // Lower pages stay in the frame, hidden, so their screens and scroll state live on.
  renderPage(node.children.front(), root, path + ".root", nullptr, count > 0, out);
  for (std::size_t i = 0; i < count; ++i) {
    Scope page = scope;
    page.place = scope.place + "/nav/" + std::to_string(i) + "/" + model.identityAt(i);
    page.navigation = &context;
    page.chrome = nullptr;
    auto truncate = model.truncate;
    page.dismiss = [truncate, i] { truncate(i); };
    renderPage(model.destinationAt(i), page, "", page.dismiss, i + 1 < count, out);
  }
  out += "</div>";
}

void Renderer::renderSplitView(const Node& node, const Scope& scope, const std::string& path,
                               std::string& out) {
  const auto& model = std::get<SplitSelectionModel>(node.data);
  NavigationContext context{model.select, model.selectedIdentity};
  openTag(out, "div", "ui-split");
  out += "><div class=\"ui-split-sidebar\">";
  Scope sidebar = scope;
  sidebar.navigation = &context;
  sidebar.chrome = nullptr;
  renderPage(node.children.front(), sidebar, path + ".sidebar", nullptr, false, out);
  out += "</div><div class=\"ui-split-detail\">";
  auto selected = model.selectedIdentity();
  Scope detail = scope;
  detail.place = scope.place + "/detail/" + (selected ? *selected : std::string("none"));
  detail.navigation = nullptr;
  detail.chrome = nullptr;
  renderPage(model.detail(), detail, "", nullptr, false, out);
  out += "</div></div>";
}

void Renderer::renderPage(const View& content, const Scope& scope, const std::string& path,
                          std::function<void()> back, bool isHidden, std::string& out) {
  Chrome chrome;
  Scope inner = scope;
  inner.chrome = &chrome;
  std::string body;
  render(content, inner, path, body);
  out += isHidden ? "<div class=\"ui-page\" hidden=\"\">" : "<div class=\"ui-page\">";
  Scope bar = scope;
  bar.chrome = nullptr;
  renderNavigationBar(chrome, bar, path, back, out);
  out += "<div class=\"ui-page-content\">" + body + "</div></div>";
}

void Renderer::renderNavigationBar(const Chrome& chrome, const Scope& scope,
                                   const std::string& path, const std::function<void()>& back,
                                   std::string& out) {
  if (!chrome.title && chrome.toolbar.empty() && !chrome.search && !back) return;
  bool large = chrome.title && (chrome.mode == TitleDisplayMode::large ||
                                (chrome.mode == TitleDisplayMode::automatic && !back));
  out += "<header class=\"ui-navigation-bar\"><nav class=\"ui-toolbar\">";
  auto items = [&](ToolbarPlacement placement) {
    for (const auto& [item, itemPath] : chrome.toolbar) {
      if (item.placement == placement) render(item.content, scope, itemPath, out);
    }
  };
  out += "<div class=\"ui-toolbar-leading\">";
  if (back) {
    std::string id = controlId(scope, path + ".back");
    host_.addHandler(id, ActionKind::pop, [back](const std::string&) {
      back();
      return true;
    });
    out += "<button type=\"button\" class=\"ui-button ui-back\" aria-label=\"Back\"" +
           controlAttributes(id, ActionKind::pop) + ">" + std::string(kBackSymbol) + "</button>";
  }
  items(ToolbarPlacement::leading);
  out += "</div><div class=\"ui-toolbar-principal\">";
  if (chrome.title && !large) {
    out += "<h1 class=\"ui-title ui-title-inline\" dir=\"auto\">" + escapeHtml(*chrome.title) +
           "</h1>";
  }
  items(ToolbarPlacement::principal);
  out += "</div><div class=\"ui-toolbar-trailing\">";
  items(ToolbarPlacement::trailing);
  out += "</div></nav>";
  if (large)
    out +=
        "<h1 class=\"ui-title ui-title-large\" dir=\"auto\">" + escapeHtml(*chrome.title) + "</h1>";
  if (chrome.search) {
    const auto& [field, fieldPath] = *chrome.search;
    std::string id = controlId(scope, fieldPath);
    addTextHandler(id, field.text, TextLimit::field());
    out += "<div class=\"ui-search\"><input type=\"search\" class=\"ui-search-field\"" +
           controlAttributes(id, ActionKind::text) + " dir=\"auto\" maxlength=\"" +
           std::to_string(TextLimit::field().characters) + "\" value=\"" +
           escapeHtml(field.text.get()) + "\" placeholder=\"" + escapeHtml(field.prompt) +
           "\" aria-label=\"" + escapeHtml(field.prompt) + "\"/></div>";
  }
  bool hasBottom = false;
  for (const auto& entry : chrome.toolbar) {
    hasBottom = hasBottom || entry.first.placement == ToolbarPlacement::bottomBar;
  }
  if (hasBottom) {
    out += "<nav class=\"ui-toolbar ui-toolbar-bottom\">";
    items(ToolbarPlacement::bottomBar);
    out += "</nav>";
  }
  out += "</header>";
}

void Renderer::renderPresentations(std::string& out) {
  // Sheets met while drawing sheets are appended, so an index loop draws them too.
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    PendingSheet sheet = sheets_[i];
    renderSheet(sheet, out);
  }
  for (const auto& alert : alerts_) renderAlert(alert, out);
}

void Renderer::renderSheet(const PendingSheet& sheet, std::string& out) {
  Scope owner;
  owner.place = sheet.ownerPlace;
  std::string id = controlId(owner, sheet.controlPath);
  auto dismiss = sheet.model.dismiss;
  host_.addHandler(id, ActionKind::dismiss, [dismiss](const std::string&) {
    if (dismiss) dismiss();
    return true;
  });
  // The dialog covers the window as the backdrop; a click on it outside the panel dismisses.
  out += "<dialog open=\"\" class=\"ui-sheet\" aria-modal=\"true\"" +
         controlAttributes(id, ActionKind::dismiss) + "><div class=\"ui-sheet-panel\">";
  Scope content;
  content.place = sheet.place;
  content.dismiss = dismiss;
  render(sheet.model.content ? sheet.model.content() : View(), content, "", out);
  out += "</div></dialog>";
}

void Renderer::renderAlert(const PendingAlert& pending, std::string& out) {
  const AlertData& alert = pending.alert;
  auto isPresented = alert.isPresented;
  host_.addHandler(pending.controlId, ActionKind::dismiss, [isPresented](const std::string&) {
    isPresented.set(false);
    return true;
  });
  out +=
      "<div class=\"ui-alert-layer\"><div class=\"ui-alert\" role=\"alertdialog\" "
      "aria-modal=\"true\"" +
      controlAttributes(pending.controlId, ActionKind::dismiss) + " aria-label=\"" +
      escapeHtml(alert.title) + "\"><h2 class=\"ui-alert-title\">" + escapeHtml(alert.title) +
      "</h2>";
  if (!alert.message.empty()) {
    out += "<p class=\"ui-alert-message\">" + escapeHtml(alert.message) + "</p>";
  }
  out += "<div class=\"ui-alert-buttons\">";
  std::vector<AlertButton> buttons = alert.buttons;
  if (buttons.empty()) buttons.push_back({"OK", nullptr, ButtonRole::cancel});
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    std::string id = pending.controlId + "." + std::to_string(i);
    usedIds_.insert(id);
    auto action = buttons[i].action;
    host_.addHandler(id, ActionKind::tap, [isPresented, action](const std::string&) {
      isPresented.set(false);
      if (action) action();
      return true;
    });
    std::string role = buttons[i].role == ButtonRole::destructive ? " ui-role-destructive"
                       : buttons[i].role == ButtonRole::cancel    ? " ui-role-cancel"
                                                                  : "";
    out += "<button type=\"button\" class=\"ui-button" + role + "\"" +
           controlAttributes(id, ActionKind::tap) + ">" + escapeHtml(buttons[i].label) +
           "</button>";
  }
  out += "</div></div></div>";
}

}  // namespace platform::ui
