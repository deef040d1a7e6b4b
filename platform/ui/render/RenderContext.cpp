/*
 * Walks the view tree for one frame. render applies a node's edit mode to the scope and collects
 * the node's bar parts and pending presentations. It registers appear, long-press and tap handlers
 * with the host and wraps the node in hold and tap elements before renderDecorated draws it.
 * Control ids are the scope's place and the path, digested when long and made unique within the
 * context through usedIds_. openElement merges the node, if any, that takeAppearance returns into
 * an element's classes, style and attributes.
 */
#include "platform/ui/render/RenderContext.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/ui/render/Appearance.h"
#include "platform/ui/render/Decorations.h"
#include "platform/ui/render/PageChrome.h"

namespace platform::ui::render {
namespace {

// For example, path "list" and index 2 give "list.2"; identity "a" gives "list.#a"; an empty path
// gives the step alone.
std::string childPath(const std::string& path, std::size_t index, const Node& child) {
  std::string step = child.identity ? "#" + *child.identity : std::to_string(index);
  return path.empty() ? step : path + "." + step;
}

// Ids up to this length stay readable; longer ones (rows named by long recipe ids) become a
// fixed-length digest, so no data can make an id too long for the page to send back.
constexpr std::size_t kLongestReadableControlId = 96;

// 64-bit FNV-1a over the bytes, with the basis chosen by the caller.
std::uint64_t fnv1a(std::string_view text, std::uint64_t basis) {
  std::uint64_t hash = basis;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The same text always gives the same id, so a control keeps its id from frame to frame.
std::string boundedControlId(std::string id) {
  // Ids of 96 characters or fewer are returned unchanged.
  if (id.size() <= kLongestReadableControlId) return id;
  char digest[40];
  // Two passes with different bases give 32 hex digits after "k", 33 characters that fit in the
  // 40-byte buffer with its terminator.
  std::snprintf(digest, sizeof digest, "k%016llx%016llx",
                static_cast<unsigned long long>(fnv1a(id, 0xcbf29ce484222325ULL)),
                static_cast<unsigned long long>(fnv1a(id, 0x84222325cbf29ce4ULL)));
  return digest;
}

}  // namespace

void addControl(HtmlWriter::Element& element, const std::string& id, ActionKind kind) {
  // The page script reads data-control and data-action to route an event to the handler registered
  // under the same id.
  element.attribute("data-control", id).attribute("data-action", nameOf(kind));
}

void RenderContext::render(const View& view, const Scope& scope, const std::string& path,
                           HtmlWriter& html) {
  const Node& node = view.node();
  // When the node's edit mode differs from the scope's, it re-renders once with the new mode; the
  // second call sees them equal and goes on.
  if (node.editMode && node.editMode->get() != scope.isEditing) {
    // The view sets the edit mode of the lists inside it.
    Scope inner = scope;
    inner.isEditing = node.editMode->get();
    return render(view, inner, path, html);
  }
  // Collection happens before the emptiness check, so an empty node can still set a title or
  // present a sheet.
  collectChrome(node, scope, path);
  if (node.kind == NodeKind::empty && node.decorations.empty()) return;
  // The key is place:path, the same key noteLifecycle uses for the task and onDisappear.
  if (node.onAppear) host_.noteAppear(scope.place + ":" + path, node.onAppear);
  // Everything the node draws sits inside the element that takes the hold.
  std::optional<HtmlWriter::Element> hold;
  if (node.onLongPress) {
    // The ".hold" suffix keeps the hold's id apart from the node's own controls.
    std::string holdId = controlId(scope, path + ".hold");
    host_.addHandler(holdId, ActionKind::tap, [action = node.onLongPress](const std::string&) {
      action();
      return true;
    });
    hold.emplace(html.open("div"));
    // The hold element is marked with data-hold and not addControl; its handler is registered as a
    // tap.
    hold->attribute("class", "ui-hold").attribute("data-hold", holdId);
  }
  // Buttons handle their own taps, so they get no tap wrapper even if onTap is set.
  if (!node.onTap || node.kind == NodeKind::button) {
    renderDecorated(*this, node, scope, path, html);
    return;
  }
  std::string id = controlId(scope, path + ".tap");
  host_.addHandler(id, ActionKind::tap, [action = node.onTap](const std::string&) {
    action();
    return true;
  });
  auto tap = html.open("div");
  // role=button and tabindex 0 make the wrapper reachable and operable from the keyboard.
  tap.attribute("class", "ui-tap").attribute("role", "button").attribute("tabindex", "0");
  addControl(tap, id, ActionKind::tap);
  renderDecorated(*this, node, scope, path, html);
}

void RenderContext::renderChildren(const Node& node, const Scope& scope, const std::string& path,
                                   HtmlWriter& html) {
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    const View& child = node.children[i];
    std::string step = childPath(path, i, child.node());
    if (!isTransparentGroup(child.node())) {
      render(child, scope, step, html);
      continue;
    }
    // A plain group adds no element: its children take its place.
    collectChrome(child.node(), scope, step);
    if (child.node().onAppear) host_.noteAppear(scope.place + ":" + step, child.node().onAppear);
    renderChildren(child.node(), scope, step, html);
  }
}

void RenderContext::collectChrome(const Node& node, const Scope& scope, const std::string& path) {
  if (PageChrome* chrome = scope.chrome) {
    // The first title wins. A parent is collected before its children, so the outer title takes
    // precedence over inner ones.
    if (node.navigationTitle && !chrome->title) {
      chrome->title = node.navigationTitle;
      chrome->mode = node.titleDisplayMode;
    }
    for (std::size_t i = 0; i < node.toolbar.size(); ++i) {
      // Every node's toolbar items accumulate; each gets the path "<path>.toolbar<i>" for its
      // controls.
      chrome->toolbar.emplace_back(node.toolbar[i], path + ".toolbar" + std::to_string(i));
    }
    // The first search field wins, as with the title.
    if (node.search && !chrome->search) {
      chrome->search = std::make_pair(*node.search, path + ".search");
    }
    if (node.isBackButtonHidden) chrome->hidesBackButton = true;
  }
  for (std::size_t i = 0; i < node.sheets.size(); ++i) {
    // A sheet with no isPresented function is skipped.
    if (!node.sheets[i].isPresented || !node.sheets[i].isPresented()) continue;
    // The sheet's identity names its place, so its content keeps state while it stays presented.
    std::string place = scope.place + "/sheet/" + node.sheets[i].identity();
    presentations_.sheets.push_back(
        {node.sheets[i], std::move(place), path + ".sheet" + std::to_string(i), scope.place});
  }
  for (std::size_t i = 0; i < node.alerts.size(); ++i) {
    if (!node.alerts[i].isPresented.get()) continue;
    presentations_.alerts.push_back(
        {node.alerts[i], controlId(scope, path + ".alert" + std::to_string(i))});
  }
  noteLifecycle(node, scope, path);
}

void RenderContext::noteLifecycle(const Node& node, const Scope& scope, const std::string& path) {
  // The key matches render's appear key, so a view's task, disappearance and changes share its
  // identity.
  const std::string key = scope.place + ":" + path;
  // A task runs as its view appears, after the view's onAppear.
  if (node.task) host_.noteAppear(key + "#task", node.task);
  if (node.onDisappear) host_.noteDisappear(key, node.onDisappear);
  for (std::size_t i = 0; i < node.changes.size(); ++i) {
    // Change handlers are keyed by their index on the node.
    host_.noteChange(key + "#" + std::to_string(i), node.changes[i]);
  }
  for (std::size_t i = 0; i < node.fileImporters.size(); ++i) {
    if (!node.fileImporters[i].isPresented.get()) continue;
    presentations_.importers.push_back(
        {node.fileImporters[i], filePanelIds(scope, path + ".importer" + std::to_string(i))});
  }
  for (std::size_t i = 0; i < node.fileExporters.size(); ++i) {
    // An exporter is queued when its file binding holds a file, not through a presented flag.
    if (!node.fileExporters[i].file.get()) continue;
    presentations_.exporters.push_back(
        {node.fileExporters[i], filePanelIds(scope, path + ".exporter" + std::to_string(i))});
  }
}

PendingPresentations::FilePanelIds RenderContext::filePanelIds(const Scope& scope,
                                                               const std::string& panelPath) {
  // The three ids come from the panel path and its ".dismiss" and ".cancel" suffixes.
  return {controlId(scope, panelPath), controlId(scope, panelPath + ".dismiss"),
          controlId(scope, panelPath + ".cancel")};
}

HtmlWriter::Element RenderContext::openElement(HtmlWriter& html, HtmlName tag,
                                               std::initializer_list<std::string_view> baseClasses,
                                               std::string_view ownStyle) {
  const Node* node = takeAppearance();
  HtmlWriter::Element element = html.open(tag);
  {
    auto classes = element.openAttribute("class");
    for (std::string_view part : baseClasses) classes.add(part);
    if (node) addAppearanceClasses(classes, *node);
  }
  bool hasNodeStyle = node && hasAppearanceStyle(*node);
  // With no own style, the appearance style is written before the node's attributes. With an own
  // style, both go into one attribute afterward, appearance first, so the own declarations win on
  // the same property.
  if (hasNodeStyle && ownStyle.empty()) {
    auto style = element.openAttribute("style");
    addAppearanceStyle(style, *node);
  }
  if (node) addNodeAttributes(element, *node);
  if (!ownStyle.empty()) {
    auto style = element.openAttribute("style");
    if (hasNodeStyle) addAppearanceStyle(style, *node);
    style.add(ownStyle);
  }
  return element;
}

std::string RenderContext::controlId(const Scope& scope, const std::string& path) {
  std::string id = boundedControlId(scope.place + ":" + path);
  // insert returns false when the id is taken this frame.
  if (usedIds_.insert(id).second) return id;
  // A taken "p:a" becomes "p:a~2", then "p:a~3", until one is free.
  for (int n = 2;; ++n) {
    std::string candidate = id + "~" + std::to_string(n);
    if (usedIds_.insert(candidate).second) return candidate;
  }
}

}  // namespace platform::ui::render
