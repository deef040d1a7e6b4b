/*
 * Draws navigation containers as pages. renderPage first renders a page's content into its own
 * HtmlWriter, with a fresh PageChrome in scope, so collectChrome fills in the title, toolbar
 * items, search field and back-button hiding. It then writes the page element, the bar built from
 * that chrome, and the buffered content. Stacks and split views put a Scope::Navigation in scope:
 * links call its activate with their value and compare its selected identity. Each pushed page or
 * detail column gets a place of its own, so its control ids and host state stay apart.
 */
#include "platform/ui/render/Navigation.h"

#include <algorithm>
#include <functional>

#include "platform/ui/render/PageChrome.h"
#include "platform/ui/render/TextAndImages.h"
#include "platform/ui/render/TextFields.h"

namespace platform::ui::render {
namespace {

// Hidden pages still render fully and carry the hidden flag, so they stay in the frame.
enum class PageVisibility { shown, hidden };

void renderToolbarItems(RenderContext& context, const PageChrome& chrome,
                        ToolbarPlacement placement, const Scope& scope, HtmlWriter& html) {
  // Each call draws only one placement. The caller's order of calls sets the order across
  // placements; within one, the collection order holds.
  for (const auto& [item, itemPath] : chrome.toolbar) {
    if (item.placement != placement) continue;
    // The confirming action (Save, Done) is the bold one.
    bool isConfirmation = placement == ToolbarPlacement::confirmationAction;
    // The confirmation item is drawn semibold; all other placements draw the item's content as
    // given.
    context.render(isConfirmation ? item.content.fontWeight(Weight::semibold) : item.content, scope,
                   itemPath, html);
  }
}

void renderBackButton(RenderContext& context, const Scope& scope, const std::string& path,
                      const std::function<void()>& back, HtmlWriter& html) {
  // The ".back" suffix keeps the button's id apart from controls of the page content at the same
  // path.
  std::string id = context.controlId(scope, path + ".back");
  // The back callback is copied into the handler, which returns true after calling it.
  context.host().addHandler(id, ActionKind::pop, [back](const std::string&) {
    back();
    return true;
  });
  auto button = html.open("button");
  button.attribute("type", "button").attribute("class", "ui-button ui-back");
  button.attribute("aria-label", "Back");
  addControl(button, id, ActionKind::pop);
  renderSymbol(context, "chevron.backward", html);
}

void renderSearchField(RenderContext& context, const PageChrome& chrome, const Scope& scope,
                       HtmlWriter& html) {
  // Precondition: chrome.search is set; the only caller checks it first.
  const auto& [field, fieldPath] = *chrome.search;
  std::string id = context.controlId(scope, fieldPath);
  // The handler and the input's maxlength use the same field limit, so the page and the handler
  // agree on length.
  addTextHandler(context, id, field.text, TextLimit::field());
  auto search = html.open("div");
  search.attribute("class", "ui-search");
  auto input = html.open("input");
  input.attribute("type", "search").attribute("class", "ui-search-field");
  addControl(input, id, ActionKind::text);
  // With no explicit type, the input takes its value and prompt from the binding on every frame.
  input.attribute("dir", "auto").attribute("maxlength", TextLimit::field().characters);
  input.attribute("value", field.text.get()).attribute("placeholder", field.prompt);
  input.attribute("aria-label", field.prompt);
}

// The bar's row: leading items (after the back button), the inline title and principal items,
// trailing items.
void renderToolbar(RenderContext& context, const PageChrome& chrome, const std::string* inlineTitle,
                   const Scope& scope, const std::string& path, const std::function<void()>& back,
                   HtmlWriter& html) {
  auto toolbar = html.open("nav");
  toolbar.attribute("class", "ui-toolbar");
  {
    auto leading = html.open("div");
    leading.attribute("class", "ui-toolbar-leading");
    // The back button comes first, then cancellation items (such as Cancel), then leading items.
    if (back) renderBackButton(context, scope, path, back, html);
    renderToolbarItems(context, chrome, ToolbarPlacement::cancellationAction, scope, html);
    renderToolbarItems(context, chrome, ToolbarPlacement::leading, scope, html);
  }
  {
    auto principal = html.open("div");
    principal.attribute("class", "ui-toolbar-principal");
    if (inlineTitle) {
      auto title = html.open("h1");
      title.attribute("class", "ui-title ui-title-inline").attribute("dir", "auto");
      html.text(*inlineTitle);
    }
    renderToolbarItems(context, chrome, ToolbarPlacement::principal, scope, html);
  }
  // Trailing items come before the confirmation action, so Save or Done sits at the far end.
  auto trailing = html.open("div");
  trailing.attribute("class", "ui-toolbar-trailing");
  renderToolbarItems(context, chrome, ToolbarPlacement::trailing, scope, html);
  renderToolbarItems(context, chrome, ToolbarPlacement::confirmationAction, scope, html);
}

void renderNavigationBar(RenderContext& context, const PageChrome& chrome, const Scope& scope,
                         const std::string& path, const std::function<void()>& back,
                         HtmlWriter& html) {
  // A page with no title, toolbar, search or back action gets no bar at all.
  if (!chrome.title && chrome.toolbar.empty() && !chrome.search && !back) return;
  // A stack's root page (no back) with an automatic title gets a large title; a pushed page gets
  // an inline one. An explicit large mode is always large.
  bool large = chrome.title && (chrome.mode == TitleDisplayMode::large ||
                                (chrome.mode == TitleDisplayMode::automatic && !back));
  auto header = html.open("header");
  header.attribute("class", "ui-navigation-bar");
  // The title is written either inline in the toolbar or large below it, never both.
  const std::string* inlineTitle = chrome.title && !large ? &*chrome.title : nullptr;
  // Hiding the back button drops only the button; the large-title choice above still used the
  // original back action.
  renderToolbar(context, chrome, inlineTitle, scope, path, chrome.hidesBackButton ? nullptr : back,
                html);
  if (large) {
    auto title = html.open("h1");
    title.attribute("class", "ui-title ui-title-large").attribute("dir", "auto");
    html.text(*chrome.title);
  }
  if (chrome.search) renderSearchField(context, chrome, scope, html);
  // Bottom-bar items get a separate nav after the search field, drawn only if at least one exists.
  bool hasBottom = std::any_of(chrome.toolbar.begin(), chrome.toolbar.end(), [](const auto& entry) {
    return entry.first.placement == ToolbarPlacement::bottomBar;
  });
  if (hasBottom) {
    auto bottom = html.open("nav");
    bottom.attribute("class", "ui-toolbar ui-toolbar-bottom");
    renderToolbarItems(context, chrome, ToolbarPlacement::bottomBar, scope, html);
  }
}

// One page of a stack or column: its navigation bar, search field and content.
void renderPage(RenderContext& context, const View& content, const Scope& scope,
                const std::string& path, std::function<void()> back, PageVisibility visibility,
                HtmlWriter& html) {
  // The content is drawn first, into a frame of its own: it names the bar's title and items.
  PageChrome chrome;
  // The content draws first into `body`, with `chrome` in scope: its descendants fill in the bar's
  // parts before the bar exists.
  Scope inner = scope;
  inner.chrome = &chrome;
  HtmlWriter body;
  context.render(content, inner, path, body);
  auto page = html.open("div");
  page.attribute("class", "ui-page");
  // The hidden flag goes on the page element itself, so the whole page, bar included, is hidden.
  if (visibility == PageVisibility::hidden) page.flag("hidden");
  Scope bar = scope;
  // The bar's items render with no chrome, so nothing inside the bar adds to any page's bar.
  bar.chrome = nullptr;
  renderNavigationBar(context, chrome, bar, path, back, html);
  auto pageContent = html.open("div");
  pageContent.attribute("class", "ui-page-content");
  // The buffered content is copied in after the bar, inside the page-content element.
  html.append(body);
}

}  // namespace

void renderNavigationLink(RenderContext& context, const Node& node, const Scope& scope,
                          const std::string& path, HtmlWriter& html) {
  const auto& value = std::get<NavigationLinkData>(node.data).value;
  const Scope::Navigation* navigation = scope.navigation;
  // With no enclosing stack or split view, or with the link disabled, only the label is drawn,
  // with no handler and no chevron.
  if (!navigation || node.isDisabled) {
    auto link = context.openElement(html, "div", {"ui-navigation-link ui-disabled"});
    context.render(node.children.front(), scope, path + ".label", html);
    return;
  }
  std::string id = context.controlId(scope, path);
  // activate is copied into the handler, so the handler does not depend on the Navigation struct,
  // which lives only during this frame's drawing.
  context.host().addHandler(id, ActionKind::tap,
                            [activate = navigation->activate, value](const std::string&) {
                              activate(value);
                              return true;
                            });
  bool isSelected = false;
  // Only split views provide `selected`; a stack's links never show as selected.
  if (navigation->selected) {
    auto selected = navigation->selected();
    // A missing selection never matches.
    isSelected = selected && *selected == value.identity;
  }
  auto link = context.openElement(
      html, "button", {"ui-button ui-navigation-link", isSelected ? " ui-selected" : ""});
  link.attribute("type", "button");
  addControl(link, id, ActionKind::tap);
  if (isSelected) link.attribute("aria-current", "true");
  // The label path gets the ".label" suffix, so its controls do not collide with the link's own id
  // at `path`.
  context.render(node.children.front(), scope, path + ".label", html);
  auto chevron = html.open("span");
  chevron.attribute("class", "ui-chevron").attribute("aria-hidden", "true");
}

void renderNavigationStack(RenderContext& context, const Node& node, const Scope& scope,
                           const std::string& path, HtmlWriter& html) {
  const auto& model = std::get<NavigationPathModel>(node.data);
  std::size_t count = model.count();
  // Links in the stack push their value; no selection is tracked.
  Scope::Navigation navigation{model.push, nullptr};
  auto stack = context.openElement(html, "div", {"ui-navigation-stack"});
  Scope root = scope;
  root.navigation = &navigation;
  // renderPage sets the content's chrome itself; clearing it here keeps the bar's items out of any
  // outer page's chrome.
  root.chrome = nullptr;
  // Lower pages stay in the frame, hidden, so their screens and scroll state live on.
  auto visibility = [count](std::size_t depth) {
    return depth < count ? PageVisibility::hidden : PageVisibility::shown;
  };
  // The root page has no back action.
  renderPage(context, node.children.front(), root, path + ".root", nullptr, visibility(0), html);
  for (std::size_t i = 0; i < count; ++i) {
    Scope page = scope;
    // With place "/app", depth 1 and identity "x", the page lives at "/app/nav/1/x". A different
    // value at the same depth gets a new place.
    page.place = scope.place + "/nav/" + std::to_string(i) + "/" + model.identityAt(i);
    page.navigation = &navigation;
    page.chrome = nullptr;
    // The same closure is the page's dismiss and its back button; both call truncate with the
    // page's depth.
    page.dismiss = [truncate = model.truncate, i] { truncate(i); };
    // The path restarts empty, since the page's own place already keeps its ids apart.
    renderPage(context, model.destinationAt(i), page, "", page.dismiss, visibility(i + 1), html);
  }
}

void renderSplitView(RenderContext& context, const Node& node, const Scope& scope,
                     const std::string& path, HtmlWriter& html) {
  const auto& model = std::get<SplitSelectionModel>(node.data);
  // Sidebar links select their value and read selectedIdentity to mark the current one.
  Scope::Navigation navigation{model.select, model.selectedIdentity};
  auto split = context.openElement(html, "div", {"ui-split"});
  {
    auto column = html.open("div");
    column.attribute("class", "ui-split-sidebar");
    Scope sidebar = scope;
    sidebar.navigation = &navigation;
    sidebar.chrome = nullptr;
    renderPage(context, node.children.front(), sidebar, path + ".sidebar", nullptr,
               PageVisibility::shown, html);
  }
  auto column = html.open("div");
  column.attribute("class", "ui-split-detail");
  auto selected = model.selectedIdentity();
  Scope detail = scope;
  // The detail's place follows the selection, "none" when nothing is selected, so each selection
  // keeps separate state.
  detail.place = scope.place + "/detail/" + (selected ? *selected : std::string("none"));
  // Links inside the detail column see no navigation, so they draw as their labels alone.
  detail.navigation = nullptr;
  detail.chrome = nullptr;
  renderPage(context, model.detail(), detail, "", nullptr, PageVisibility::shown, html);
}

}  // namespace platform::ui::render
