// The renderer's navigation: links, stacks of pages with their bars, split views, and the
// sheets and alerts drawn above the window.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Renderer.h"

namespace platform::ui {
namespace {

std::string_view alertButtonClass(ButtonRole role) {
  // The role none and any role not listed fall through to the plain class.
  switch (role) {
    case ButtonRole::destructive:
      return "ui-button ui-role-destructive";
    case ButtonRole::cancel:
      return "ui-button ui-role-cancel";
    case ButtonRole::none:
      break;
  }
  return "ui-button";
}

// The buttons an alert shows: "OK" when it has none, and a Cancel added when there is a
// destructive choice but no way to back out of it.
std::vector<AlertButton> alertButtonsShown(std::vector<AlertButton> buttons) {
  auto hasRole = [&](ButtonRole role) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [role](const AlertButton& b) { return b.role == role; });
  };
  // An alert with no buttons gets a single "OK" with the cancel role. Any buttons given are kept
  // in order, with a Cancel appended only after a destructive choice.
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
  // The first cancel-role button wins, so the added Cancel or OK is found when no other cancel
  // button exists. The result is 0 when there is no cancel button at all.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].role == ButtonRole::cancel) return i;
  }
  return 0;
}

}  // namespace

void Renderer::renderNavigationLink(const Node& node, const Scope& scope, const std::string& path,
                                    HtmlWriter& html) {
  const auto& value = std::get<NavigationLinkData>(node.data).value;
  const NavigationContext* navigation = scope.navigation;
  // Without a navigation context, or when disabled, the label is drawn inside an inert div with no
  // handler or id. A link inside a split view's detail is drawn this way.
  if (!navigation || node.isDisabled) {
    auto link = openElement(html, "div", {"ui-navigation-link ui-disabled"});
    render(node.children.front(), scope, path + ".label", html);
    return;
  }
  std::string id = controlId(scope, path);
  host_.addHandler(id, ActionKind::tap,
                   [activate = navigation->activate, value](const std::string&) {
                     activate(value);
                     return true;
                   });
  bool isSelected = false;
  if (navigation->selected) {
    // The link counts as selected only when the context reports a selection and it equals the link
    // value's identity. A stack's context has no selection function.
    auto selected = navigation->selected();
    isSelected = selected && *selected == value.identity;
  }
  auto link = openElement(html, "button",
                          {"ui-button ui-navigation-link", isSelected ? " ui-selected" : ""});
  link.attribute("type", "button");
  addControl(link, id, ActionKind::tap);
  if (isSelected) link.attribute("aria-current", "true");
  render(node.children.front(), scope, path + ".label", html);
  auto chevron = html.open("span");
  chevron.attribute("class", "ui-chevron").attribute("aria-hidden", "true");
}

void Renderer::renderNavigationStack(const Node& node, const Scope& scope, const std::string& path,
                                     HtmlWriter& html) {
  const auto& model = std::get<NavigationPathModel>(node.data);
  std::size_t count = model.count();
  // Pushing goes through the path model. The stack offers no selection, and each page scope below
  // points at this local context only while the stack is being drawn.
  NavigationContext context{model.push, nullptr};
  auto stack = openElement(html, "div", {"ui-navigation-stack"});
  Scope root = scope;
  root.navigation = &context;
  root.chrome = nullptr;
  // Lower pages stay in the frame, hidden, so their screens and scroll state live on.
  renderPage(node.children.front(), root, path + ".root", nullptr, count > 0, html);
  for (std::size_t i = 0; i < count; ++i) {
    Scope page = scope;
    // Each pushed page's place carries its position and identity, so state is kept per
    // destination. A different identity at the same depth starts fresh.
    page.place = scope.place + "/nav/" + std::to_string(i) + "/" + model.identityAt(i);
    page.navigation = &context;
    page.chrome = nullptr;
    // Back on page i truncates the path to i entries, removing that page and every page above it.
    page.dismiss = [truncate = model.truncate, i] { truncate(i); };
    // Only the last page is visible. With count 3, the root and pages 0 and 1 are hidden and page
    // 2 shows.
    renderPage(model.destinationAt(i), page, "", page.dismiss, i + 1 < count, html);
  }
}

void Renderer::renderSplitView(const Node& node, const Scope& scope, const std::string& path,
                               HtmlWriter& html) {
  const auto& model = std::get<SplitSelectionModel>(node.data);
  NavigationContext context{model.select, model.selectedIdentity};
  auto split = openElement(html, "div", {"ui-split"});
  {
    auto column = html.open("div");
    column.attribute("class", "ui-split-sidebar");
    Scope sidebar = scope;
    sidebar.navigation = &context;
    sidebar.chrome = nullptr;
    // The sidebar sees the split's select and selection, so its links highlight and change the
    // detail.
    renderPage(node.children.front(), sidebar, path + ".sidebar", nullptr, false, html);
  }
  auto column = html.open("div");
  column.attribute("class", "ui-split-detail");
  auto selected = model.selectedIdentity();
  Scope detail = scope;
  // The detail's place includes the selected identity, or "none", so choosing another item gives
  // the detail fresh per-place state.
  detail.place = scope.place + "/detail/" + (selected ? *selected : std::string("none"));
  // No navigation context reaches the detail, so links inside it are drawn as inert.
  detail.navigation = nullptr;
  detail.chrome = nullptr;
  renderPage(model.detail(), detail, "", nullptr, false, html);
}

void Renderer::renderPage(const View& content, const Scope& scope, const std::string& path,
                          std::function<void()> back, bool isHidden, HtmlWriter& html) {
  // The content is drawn first, into a frame of its own: it names the bar's title and items.
  Chrome chrome;
  Scope inner = scope;
  inner.chrome = &chrome;
  // The body goes to its own writer first, so it can fill the chrome's title, toolbar and search
  // before the bar that uses them is written. It is appended after the bar.
  HtmlWriter body;
  render(content, inner, path, body);
  auto page = html.open("div");
  page.attribute("class", "ui-page");
  if (isHidden) page.flag("hidden");
  Scope bar = scope;
  // The bar is drawn with no chrome, so views in the toolbar cannot add to the bar being drawn.
  bar.chrome = nullptr;
  renderNavigationBar(chrome, bar, path, back, html);
  auto pageContent = html.open("div");
  pageContent.attribute("class", "ui-page-content");
  html.append(body);
}

void Renderer::renderNavigationBar(const Chrome& chrome, const Scope& scope,
                                   const std::string& path, const std::function<void()>& back,
                                   HtmlWriter& html) {
  // A page with no title, toolbar items, search or back action gets no bar at all.
  if (!chrome.title && chrome.toolbar.empty() && !chrome.search && !back) return;
  // The automatic mode shows a large title only on a page with no back action, such as a stack's
  // root or a sidebar.
  bool large = chrome.title && (chrome.mode == TitleDisplayMode::large ||
                                (chrome.mode == TitleDisplayMode::automatic && !back));
  auto header = html.open("header");
  header.attribute("class", "ui-navigation-bar");
  const std::string* inlineTitle = chrome.title && !large ? &*chrome.title : nullptr;
  // A hidden back button only removes the button. The back action still decides the title mode
  // above and whether the bar is drawn.
  renderToolbar(chrome, inlineTitle, scope, path, chrome.hidesBackButton ? nullptr : back, html);
  if (large) {
    auto title = html.open("h1");
    title.attribute("class", "ui-title ui-title-large").attribute("dir", "auto");
    html.text(*chrome.title);
  }
  if (chrome.search) renderSearchField(chrome, scope, html);
  // Bottom-bar items go in a separate nav after the title and search, not in the top toolbar.
  bool hasBottom = std::any_of(chrome.toolbar.begin(), chrome.toolbar.end(), [](const auto& entry) {
    return entry.first.placement == ToolbarPlacement::bottomBar;
  });
  if (hasBottom) {
    auto bottom = html.open("nav");
    bottom.attribute("class", "ui-toolbar ui-toolbar-bottom");
    renderToolbarItems(chrome, ToolbarPlacement::bottomBar, scope, html);
  }
}

void Renderer::renderToolbar(const Chrome& chrome, const std::string* inlineTitle,
                             const Scope& scope, const std::string& path,
                             const std::function<void()>& back, HtmlWriter& html) {
  auto toolbar = html.open("nav");
  toolbar.attribute("class", "ui-toolbar");
  {
    auto leading = html.open("div");
    leading.attribute("class", "ui-toolbar-leading");
    if (back) renderBackButton(scope, path, back, html);
    // Within each side, the order is fixed: back, then cancellation items, then leading items. On
    // the trailing side, trailing items come before the confirmation action.
    renderToolbarItems(chrome, ToolbarPlacement::cancellationAction, scope, html);
    renderToolbarItems(chrome, ToolbarPlacement::leading, scope, html);
  }
  {
    auto principal = html.open("div");
    principal.attribute("class", "ui-toolbar-principal");
    if (inlineTitle) {
      auto title = html.open("h1");
      title.attribute("class", "ui-title ui-title-inline").attribute("dir", "auto");
      html.text(*inlineTitle);
    }
    renderToolbarItems(chrome, ToolbarPlacement::principal, scope, html);
  }
  auto trailing = html.open("div");
  trailing.attribute("class", "ui-toolbar-trailing");
  renderToolbarItems(chrome, ToolbarPlacement::trailing, scope, html);
  renderToolbarItems(chrome, ToolbarPlacement::confirmationAction, scope, html);
}

void Renderer::renderToolbarItems(const Chrome& chrome, ToolbarPlacement placement,
                                  const Scope& scope, HtmlWriter& html) {
  for (const auto& [item, itemPath] : chrome.toolbar) {
    if (item.placement != placement) continue;
    // The confirming action (Save, Done) is the bold one.
    bool isConfirmation = placement == ToolbarPlacement::confirmationAction;
    // Each item renders at the path recorded when it was collected, so its control ids match those
    // of its source view.
    render(isConfirmation ? item.content.fontWeight(Weight::semibold) : item.content, scope,
           itemPath, html);
  }
}

void Renderer::renderBackButton(const Scope& scope, const std::string& path,
                                const std::function<void()>& back, HtmlWriter& html) {
  std::string id = controlId(scope, path + ".back");
  host_.addHandler(id, ActionKind::pop, [back](const std::string&) {
    back();
    return true;
  });
  auto button = html.open("button");
  button.attribute("type", "button").attribute("class", "ui-button ui-back");
  button.attribute("aria-label", "Back");
  addControl(button, id, ActionKind::pop);
  renderSymbol("chevron.backward", html);
}

void Renderer::renderSearchField(const Chrome& chrome, const Scope& scope, HtmlWriter& html) {
  // This must be called only when the chrome holds a search field. It is dereferenced without a
  // check.
  const auto& [field, fieldPath] = *chrome.search;
  std::string id = controlId(scope, fieldPath);
  addTextHandler(id, field.text, TextLimit::field());
  auto search = html.open("div");
  search.attribute("class", "ui-search");
  auto input = html.open("input");
  input.attribute("type", "search").attribute("class", "ui-search-field");
  addControl(input, id, ActionKind::text);
  // The same field limit bounds both the handler and the input's maxlength.
  input.attribute("dir", "auto").attribute("maxlength", TextLimit::field().characters);
  input.attribute("value", field.text.get()).attribute("placeholder", field.prompt);
  input.attribute("aria-label", field.prompt);
}

void Renderer::renderPresentations(HtmlWriter& html) {
  // Sheets met while drawing sheets are appended, so an index loop draws them too.
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    // The sheet is copied because rendering it can append to sheets_, which may reallocate and
    // leave a reference into the vector dangling.
    PendingSheet sheet = sheets_[i];
    renderSheet(sheet, html);
  }
  // After every sheet, so an alert raised inside a sheet shows above it.
  for (std::size_t i = 0; i < alerts_.size(); ++i) renderAlert(alerts_[i], i, html);
  renderFilePanels(html);
}

void Renderer::renderSheet(const PendingSheet& sheet, HtmlWriter& html) {
  // The dismiss id is built from the presenting view's place and control path, not from the
  // sheet's own place.
  Scope owner;
  owner.place = sheet.ownerPlace;
  std::string id = controlId(owner, sheet.controlPath);
  auto dismiss = sheet.model.dismiss;
  host_.addHandler(id, ActionKind::dismiss, [dismiss](const std::string&) {
    if (dismiss) dismiss();
    return true;
  });
  // The dialog covers the window as the backdrop; a click on it outside the panel dismisses.
  auto dialog = html.open("dialog");
  dialog.flag("open").attribute("class", "ui-sheet").attribute("aria-modal", "true");
  addControl(dialog, id, ActionKind::dismiss);
  auto panel = html.open("div");
  panel.attribute("class", "ui-sheet-panel");
  // The content scope starts empty apart from the sheet's place and dismiss, so no navigation or
  // chrome of the presenter reaches the sheet.
  Scope content;
  content.place = sheet.place;
  content.dismiss = dismiss;
  render(sheet.model.content ? sheet.model.content() : View(), content, "", html);
}

void Renderer::renderAlert(const PendingAlert& pending, std::size_t index, HtmlWriter& html) {
  const AlertData& alert = pending.alert;
  // Any way of closing it clears its binding: a button, Escape, the host's dismissal.
  host_.addHandler(pending.controlId, ActionKind::dismiss,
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
  // A description is referenced only when a message element will actually be written.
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
  renderAlertButtons(pending, html);
}

void Renderer::renderAlertButtons(const PendingAlert& pending, HtmlWriter& html) {
  auto isPresented = pending.alert.isPresented;
  // The shown list always holds at least one button, because alertButtonsShown adds one when the
  // list is empty.
  std::vector<AlertButton> buttons = alertButtonsShown(pending.alert.buttons);
  const std::size_t focused = defaultButton(buttons);
  auto row = html.open("div");
  row.attribute("class", "ui-alert-buttons");
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Button ids extend the alert's control id with the button's index, e.g. "a.0" and "a.1". They
    // are added to usedIds_ alongside the id itself.
    std::string id = pending.controlId + "." + std::to_string(i);
    usedIds_.insert(id);
    host_.addHandler(id, ActionKind::tap,
                     [isPresented, action = buttons[i].action](const std::string&) {
                       // The binding is cleared before the button's action runs, so an action may
                       // present the alert again.
                       isPresented.set(false);
                       if (action) action();
                       return true;
                     });
    auto button = html.open("button");
    button.attribute("type", "button").attribute("class", alertButtonClass(buttons[i].role));
    addControl(button, id, ActionKind::tap);
    if (i == focused) button.flag("autofocus");
    html.text(buttons[i].label);
  }
}

}  // namespace platform::ui
