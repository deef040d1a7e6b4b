/*
 * Builds the home screen page from the shell's state: appearance toggles, a grid of widget cells,
 * a gallery sheet for adding widgets and an editor sheet for choosing a configured widget's
 * option. Every build reads the shell's accessors afresh, and every button calls a shell
 * operation, which reports back through the shell's change callback. Widget and preview faces are
 * plug-in HTML fragments, each wrapped by widgetDocument into a standalone document that loads
 * nothing and carries its own styles and symbol icons. The two sheets are driven by
 * isGalleryPresented_ and isEditorPresented_; editedWidget_ and search_ hold the editor's target
 * and filter.
 */
#include "platform/device/HomeScreenView.h"

#include <algorithm>
#include <set>

#include "platform/base/AsciiText.h"
#include "platform/base/Base64.h"
#include "platform/ui/HtmlWriter.h"
#include "platform/ui/host/EmbeddedAssets.h"
#include "platform/ui/host/SymbolIcons.h"

namespace platform::device {
namespace {

using namespace platform::ui;

// The same side the shell asks the plug-in to draw at, so faces fill their cells exactly.
constexpr double kSide = DeviceShell::kWidgetSide;
constexpr double kCornerRadius = 22;
// Shown only for a widget with a recorded problem and no face.
constexpr std::string_view kUnableToLoad = "Unable to load";

// Placeholders take the full face size so cells stay aligned in the grid.
View emptyFace(std::string_view text) {
  return Text(std::string(text))
      .font(TextStyle::footnote)
      .foregroundColor(Color::secondary)
      .frame({.width = kSide, .height = kSide});
}

// The frame may load nothing, so the symbols its fragment names are drawn from data: copies of
// the host's own icons, over the addresses the fragment gives them.
std::string symbolStyles(const std::string& fragment) {
  // Each name is the text from this marker to the next quote; with no closing quote, substr takes
  // the rest of the fragment. Names the host does not know are skipped, and the set emits each
  // once.
  constexpr std::string_view kMarker = "data-symbol=\"";
  std::set<std::string> names;
  for (auto at = fragment.find(kMarker); at != std::string::npos;
       at = fragment.find(kMarker, at + 1)) {
    auto start = at + kMarker.size();
    std::string name = fragment.substr(start, fragment.find('"', start) - start);
    if (host::isSymbolName(name)) names.insert(name);
  }
  std::string styles;
  for (const auto& name : names) {
    // A symbol with no embedded icon gets no rule and keeps whatever the fragment gives it.
    auto icon = host::embeddedAsset("icons/" + std::string(host::iconForSymbol(name)) + ".svg");
    if (!icon) continue;
    // A data: address, which the frame's policy below allows as an image source.
    std::string address = "url(\"data:image/svg+xml;base64," + base64Encode(*icon) + "\")";
    // !important overrides any mask address the fragment's own styles set for the symbol.
    styles += "[data-symbol=\"" + name + "\"]{-webkit-mask-image:" + address +
              "!important;mask-image:" + address + "!important}";
  }
  return styles;
}

}  // namespace

// Each open() scope closes its element when it ends, so the head closes before the body opens and
// all elements are closed before release.
std::string widgetDocument(const std::string& fragment, const Appearance& appearance) {
  HtmlWriter html;
  html.doctype();
  {
    auto document = html.open("html");
    {
      auto head = html.open("head");
      html.open("meta").attribute("charset", "utf-8");
      // Nothing may be loaded except data: images and inline styles; the fragment runs no scripts.
      html.open("meta")
          .attribute("http-equiv", "Content-Security-Policy")
          .attribute("content", "default-src 'none'; img-src data:; style-src 'unsafe-inline'");
      // Default colours follow the shell's appearance, matching the environment the face was drawn
      // in.
      html.open("meta")
          .attribute("name", "color-scheme")
          .attribute("content", appearance.isDark ? "dark" : "light");
      auto style = html.open("style");
      // The host stylesheet comes first, then the reset, then the symbol rules, so later rules win
      // ties; a missing asset adds an empty sheet.
      html.styleSheet(host::embeddedAsset("ui.css").value_or(""));
      // Transparent and unscrolled, so the cell's rounded clip and background show around the
      // face.
      html.styleSheet("html,body{margin:0;height:100%;overflow:hidden;background:transparent}");
      html.styleSheet(symbolStyles(fragment));
    }
    auto body = html.open("body");
    html.markup(fragment);
  }
  return std::move(html).release();
}

View HomeScreenView::body() {
  return NavigationStack(
      ScrollView(Axis::vertical,
                 VStack({appearanceControls(), widgetGrid()}, Alignment::leading, 16).padding())
          .navigationTitle("Home Screen")
          .toolbar({{.placement = ToolbarPlacement::trailing,
                     .content = Button("Add Widget", [this] { isGalleryPresented_ = true; })}})
          .sheet(
              Binding<bool>::to(isGalleryPresented_), [this] { return gallery(); }, "gallery")
          .sheet(
              Binding<bool>::to(isEditorPresented_), [this] { return editor(); }, "editor"));
}

View HomeScreenView::appearanceControls() {
  // Each binding reads the shell's appearance and writes it back with one field changed;
  // setAppearance ignores unchanged values.
  Binding<bool> isDark{[this] { return shell_.appearance().isDark; },
                       [this](bool on) {
                         auto appearance = shell_.appearance();
                         appearance.isDark = on;
                         shell_.setAppearance(appearance);
                       }};
  Binding<bool> isTinted{[this] { return shell_.appearance().isAccented; },
                         [this](bool on) {
                           auto appearance = shell_.appearance();
                           appearance.isAccented = on;
                           shell_.setAppearance(appearance);
                         }};
  return HStack({Toggle("Dark", isDark), Toggle("Tinted", isTinted)}, Alignment::center, 24);
}

View HomeScreenView::widgetGrid() {
  const auto& widgets = shell_.widgets();
  if (widgets.empty()) {
    return Text("No widgets yet. Choose Add Widget to put one on the home screen.")
        .foregroundColor(Color::secondary);
  }
  std::vector<View> cells;
  for (std::size_t i = 0; i < widgets.size(); ++i) cells.push_back(widgetCell(widgets[i], i));
  // Adaptive columns between 170 and 210 points wide, 20 points apart.
  return LazyVGrid({GridItem::adaptive(kSide, kSide + 40)}, std::move(cells), 20);
}

View HomeScreenView::widgetCell(const WidgetInstance& widget, std::size_t index) {
  // The id is copied so closures hold no reference into the shell's widget list, which changes on
  // add, remove and move.
  std::string id = widget.id;
  View face = Button(widgetFace(widget), [this, id] { shell_.tap(id); })
                  .accessibilityLabel(widgetName(widget.kind))
                  .frame({.width = kSide, .height = kSide})
                  .clipShape({kCornerRadius});
  // Long press edits only kinds the bundle marks configurable; before the bundle arrives no widget
  // is editable.
  if (const auto* kind = shell_.description(widget.kind); kind && kind->configurable) {
    face = face.onLongPressGesture([this, id] { openEditor(id); });
  }
  // Identified by widget id, so cells keep their identity when widgets move.
  return VStack({face, widgetActions(widget, index)}, Alignment::center, 6).id(id);
}

View HomeScreenView::widgetFace(const WidgetInstance& widget) {
  if (const auto* face = shell_.face(widget.id)) {
    return IsolatedDocument(widgetName(widget.kind),
                            widgetDocument(face->html, shell_.appearance()))
        .frame({.width = kSide, .height = kSide});
  }
  // A face wins over a problem: a widget whose latest request failed keeps its last good face.
  return emptyFace(shell_.problem(widget.id) ? kUnableToLoad : "Loading…");
}

View HomeScreenView::widgetActions(const WidgetInstance& widget, std::size_t index) {
  std::string id = widget.id;
  std::vector<View> items;
  if (const auto* kind = shell_.description(widget.kind); kind && kind->configurable) {
    items.push_back(Button("Edit Widget", [this, id] { openEditor(id); }));
  }
  items.push_back(
      Button("Move Earlier", [this, id] { shell_.moveWidget(id, -1); }).disabled(index == 0));
  items.push_back(Button("Move Later", [this, id] {
                    shell_.moveWidget(id, 1);
                  }).disabled(index + 1 == shell_.widgets().size()));
  items.push_back(Button(
      "Remove Widget", [this, id] { shell_.removeWidget(id); }, ButtonRole::destructive));
  return Menu(Label("Widget Actions", "ellipsis.circle"), std::move(items));
}

View HomeScreenView::gallery() {
  std::vector<View> rows;
  for (const auto& kind : shell_.bundle()) rows.push_back(galleryRow(kind));
  // Also shown before the plug-in's bundle has arrived, since bundle() is empty until then.
  if (rows.empty()) rows.push_back(Text("The widget plug-in offers no widgets."));
  return NavigationStack(
      List({Section("", std::move(rows))})
          .navigationTitle("Widgets")
          .toolbar({{.placement = ToolbarPlacement::cancellationAction,
                     .content = Button("Done", [this] { isGalleryPresented_ = false; })}}));
}

View HomeScreenView::galleryRow(const widgetkit::WidgetDescription& kind) {
  const auto* preview = shell_.preview(kind.kind);
  // No preview until the plug-in's snapshot and render succeed for this kind.
  View picture = preview ? IsolatedDocument("Preview of " + kind.displayName,
                                            widgetDocument(preview->html, shell_.appearance()))
                         : emptyFace("No preview");
  std::string name = kind.kind;
  return HStack({picture.frame({.width = kSide, .height = kSide}).clipShape({kCornerRadius}),
                 VStack({Text(kind.displayName).font(TextStyle::headline),
                         Text(kind.description).foregroundColor(Color::secondary),
                         Button("Add " + kind.displayName,
                                [this, name] {
                                  shell_.addWidget(name);
                                  isGalleryPresented_ = false;
                                })},
                        Alignment::leading, 8)},
                Alignment::center, 16);
}

View HomeScreenView::editor() {
  std::vector<View> rows;
  // Empty options mean still loading; a failed load gives an empty list, not nothing.
  if (const auto& options = shell_.options()) {
    for (const auto& option : *options) {
      // ASCII letter case only: enough for finding a name as it is typed.
      if (!containsIgnoringAsciiCase(option.displayString(), search_)) continue;
      // editedWidget_ is read when the option is chosen, not when the row is built.
      rows.push_back(Button(option.displayString(), [this, option] {
        shell_.choose(editedWidget_, option);
        isEditorPresented_ = false;
      }));
    }
    // After a failure the list is empty too; the problem text takes the place of the no-recipes
    // message.
    if (!shell_.optionsProblem().empty())
      rows.push_back(Text(shell_.optionsProblem()));
    else if (options->empty())
      rows.push_back(Text("There are no recipes to choose from."));
  } else {
    rows.push_back(ProgressView("Loading recipes"));
  }
  return NavigationStack(
      List({Section("Recipe", std::move(rows))})
          .navigationTitle("Edit Widget")
          .searchable(Binding<std::string>::to(search_), "Search Recipes")
          .toolbar({{.placement = ToolbarPlacement::cancellationAction,
                     .content = Button("Done", [this] { isEditorPresented_ = false; })}}));
}

std::string HomeScreenView::widgetName(const std::string& kind) const {
  const auto* info = shell_.description(kind);
  // The raw kind stands in before the bundle arrives or for a kind it lacks.
  return info ? info->displayName : kind;
}

void HomeScreenView::openEditor(const std::string& id) {
  editedWidget_ = id;
  search_.clear();
  // Asked before presenting, and loadOptions clears the old list, so the sheet opens with progress
  // instead of another widget's options.
  shell_.loadOptions();
  isEditorPresented_ = true;
}

}  // namespace platform::device
