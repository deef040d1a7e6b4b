// The declarative view vocabulary: a `View` is a cheap-to-copy handle on one immutable node,
// built by the free functions below and refined by modifiers that return a new View. A screen's
// body() returns one; the window turns it into a page frame.
//
//   View body() override {
//     return VStack({Text("Samples").font(TextStyle::footnote, Design::monospaced)
//                        .foregroundColor(Color::secondary),
//                    Button("Open Website", [this] { isDisplayingWebsite = true; })})
//         .padding()
//         .navigationTitle("Recipe");
//   }
#pragma once

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Binding.h"
#include "platform/ui/Color.h"
#include "platform/ui/FileDownload.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PickedFile.h"

namespace platform::ui {

struct Node;
class Screen;
struct ToolbarItem;
struct AlertButton;
struct SheetModel;
struct ValueChange;
struct FileImporterModel;
struct FileExporterModel;

enum class TitleDisplayMode { automatic, inlineTitle, large };
enum class Transition { none, opacity, slide, scale };
// How changes inside a view are animated: the standard ease, or a spring that overshoots a
// little (drawn as CSS transitions; none when the user asks for reduced motion).
enum class Animation { standard, spring };
// How a view keeps an aspect ratio: inside the space offered (fit) or covering it (fill).
enum class ContentMode { fit, fill };

class View {
 public:
  // The empty view: renders nothing.
  View();
  explicit View(std::shared_ptr<const Node> node);

  const Node& node() const { return *node_; }
  bool isEmpty() const;

  // Text and symbol appearance; unset parts are inherited by the content.
  View font(TextStyle style, std::optional<Design> design = {},
            std::optional<Weight> weight = {}) const;
  View fontWeight(Weight weight) const;
  View fontDesign(Design design) const;
  View foregroundColor(Color color) const;
  View lineLimit(int lines) const;
  View multilineTextAlignment(TextAlignment alignment) const;
  View textCase(TextCase textCase) const;
  View tracking(double points) const;
  View imageScale(ImageScale scale) const;
  View lineSpacing(double points) const;
  // How a picture fills its frame, keeping its aspect ratio: all of it shows, or it covers.
  View scaledToFit() const;
  View scaledToFill() const;

  // Geometry and decoration. Sizes are points, drawn as CSS px.
  View padding(double points = kDefaultPadding) const;
  View padding(Edges edges, double points = kDefaultPadding) const;
  View frame(FrameSize size) const;
  View clipShape(RoundedRectangle shape) const;
  View border(Color color, double width) const;
  View shadow(Color color, double radius) const;
  View opacity(double value) const;
  View overlay(View content, Alignment alignment = Alignment::center) const;
  View background(View content) const;
  View background(Color fill) const;
  View transition(Transition transition) const;
  View disabled(bool isDisabled) const;
  // While on, the page scrolls the enclosing scroll view so that this view is centred
  // (data-scroll-center="true" on the view's element).
  View scrolledToCenter(bool isCentered) const;

  // Identity and accessibility. An id keeps a row's place (and its control ids) stable when
  // rows before it come and go.
  View id(std::string identity) const;
  View tag(std::string value) const;
  View accessibilityLabel(std::string label) const;
  // Marks the view as a heading of its page, for screen readers' heading navigation.
  View accessibilityHeading() const;
  // On a button that is one choice among several: whether it is the chosen one, which a
  // screen reader says (aria-pressed), as the eye sees a highlight.
  View accessibilitySelected(bool isSelected) const;

  // Navigation chrome, read by the enclosing navigation stack, split column or sheet.
  View navigationTitle(std::string title,
                       TitleDisplayMode mode = TitleDisplayMode::automatic) const;
  View toolbar(std::vector<ToolbarItem> items) const;
  View searchable(Binding<std::string> text, std::string prompt = "Search") const;

  // Presentations. A sheet's content lives at its own place ("…/sheet/<identity>"); the
  // screens inside it end when it closes.
  View sheet(Binding<bool> isPresented, std::function<View()> content,
             std::string identity = "sheet") const;
  template <class T>
  View sheet(Binding<std::optional<T>> item, std::function<View(const T&)> content) const;
  View sheet(SheetModel model) const;
  View alert(std::string title, Binding<bool> isPresented, std::vector<AlertButton> buttons,
             std::string message = {}) const;

  // Events.
  View onTapGesture(std::function<void()> action) const;
  // Touch and hold (about half a second), or the context menu (a long touch, a right click),
  // runs `action` instead of the tap. Give the same action a button too: a hold is not
  // reachable from the keyboard.
  View onLongPressGesture(std::function<void()> action) const;
  // Runs when the view's place enters the window's tree (not on every render).
  View onAppear(std::function<void()> action) const;

  // Changes of this view and its content animate (CSS transitions, and the timing of their
  // .transition()s); a view that appears with .transition(Transition::opacity) fades in.
  View animation(Animation animation) const;
  // Keeps width / height at `ratio` (CSS aspect-ratio); a ratio that is not a finite positive
  // number keeps none.
  View aspectRatio(double ratio, ContentMode mode = ContentMode::fit) const;
  // Hides the back button the enclosing navigation stack would draw for this page.
  View navigationBarBackButtonHidden(bool isHidden = true) const;
  // --- Editing lists, lifecycle hooks and file panels ---------------------------------------
  //
  // Editing a list: on a Rows collection inside a List, `onDelete` and `onMove` let the user
  // delete and reorder its rows while the list is in editing mode (`editMode` on the list or
  // any view around it, toggled by an EditButton). In editing mode each row shows a "Delete
  // <row>" button and "Move Up <row>" / "Move Down <row>" buttons, and rows can be dragged.
  // Indices are positions in `rows.count`; `onMove(from, to)` moves the rows at `from` to
  // before the row that was at `to` (so one row down is `to = from + 2`; see RowEdits.h).
  // A move or delete against rows the page no longer shows changes nothing.
  View onDelete(std::function<void(std::vector<std::size_t> indices)> action) const;
  View onMove(std::function<void(std::vector<std::size_t> from, std::size_t to)> action) const;
  // Lists inside this view are in editing mode while `isEditing` reads true.
  View editMode(Binding<bool> isEditing) const;

  // Hooks. After each frame is built the window runs, on the main queue, in this order:
  //   1. onDisappear of views whose places left the tree, while their screens still live;
  //   2. ends the screens whose places left;
  //   3. onAppear and task of views whose places entered the tree;
  //   4. onChange of views whose value differs from the previous frame's at the same place,
  //      in tree order (never on a view's first frame);
  // then asks for one new frame if any action ran. Actions change screen state only; long work
  // goes to a background queue (platform/dispatch GlobalQueue) and posts its result back to
  // the main queue, so no frame waits for it.
  // Runs like onAppear; meant to start work when the view appears.
  View task(std::function<void()> action) const;
  // Runs when the view's place leaves the tree (not when the window itself ends).
  View onDisappear(std::function<void()> action) const;
  // Runs `action` with the new value after a frame in which `value` differs from the value
  // the previous frame had at the same place.
  template <class T>
  requires std::equality_comparable<T> && std::copy_constructible<T> View
  onChange(T value, std::function<void(const T&)> action)
  const;
  View onChange(ValueChange change) const;

  // Presentations of the browser's file chooser and downloads.
  // While `isPresented`, the page offers the browser's file chooser for one file of
  // `allowedTypes` (extensions like ".zip" and MIME types like "application/zip"; others are
  // left out), uploads the file and hands it over; none when cancelled or the upload failed.
  // `isPresented` is cleared either way.
  View fileImporter(Binding<bool> isPresented, std::vector<std::string> allowedTypes,
                    std::function<void(std::optional<PickedFile>)> onCompletion) const;
  // While `file` holds a download, the page offers it as a link the user saves it with. Once the
  // browser has the whole file, or the user cancels, `file` is cleared and `onCompletion` runs.
  View fileExporter(Binding<std::optional<FileDownload>> file,
                    std::function<void()> onCompletion = {}) const;

 private:
  View modified(const std::function<void(Node&)>& change) const;
  std::shared_ptr<const Node> node_;
};

// --- What a navigation value or sheet item is known by -----------------------------------

// A value's identity text: the value itself for text, `value.id()` for types that have one.
inline std::string identityOf(const std::string& value) { return value; }
template <class T>
requires requires(const T& value) {
  { value.id() } -> std::convertible_to<std::string>;
}
std::string identityOf(const T& value) { return value.id(); }

// --- Content ------------------------------------------------------------------------------

View Text(std::string text);
// A symbol next to a title, as menus and buttons show them. A colour set on the label colours
// both; to colour only the icon, give it as a view: Label("Done", Image::symbol("checkmark")
// .foregroundColor(Color::green)). Any view can be the icon, a ProgressView() too.
View Label(std::string title, std::string symbol);
View Label(std::string title, View icon);

// Pictures. In the page a symbol is <span class="ui-symbol" data-symbol="NAME"> masked by
// assets/symbols/NAME.svg (so it takes the text colour), a web picture is
// <img src="image?url=ADDRESS">, a local one <img src="picture?name=NAME">, each
// relative to the page's address under the host's token.
struct Image {
  // A symbol image by its name ("star.fill"); drawn in the current colour.
  static View symbol(std::string name);
  // A picture at a web address, fetched through the host's image route. Only http and https
  // addresses are fetched; anything else shows as the placeholder fill.
  static View url(std::string address);
  // A local picture by file name, served from the host's one pictures directory.
  static View file(std::string name);
  // A picture inline in the page as a data: address, for fragments drawn outside a window
  // (widgets). Bytes that do not begin as a JPEG does show as the placeholder fill.
  static View jpeg(std::string bytes);
};

// --- Layout -------------------------------------------------------------------------------

View HStack(std::vector<View> children, Alignment alignment = Alignment::center,
            std::optional<double> spacing = {});
View VStack(std::vector<View> children, Alignment alignment = Alignment::center,
            std::optional<double> spacing = {});
View ZStack(std::vector<View> children, Alignment alignment = Alignment::center);
// Children laid out by the enclosing container, as if listed there directly.
View Group(std::vector<View> children);
View Spacer();
View Divider();
// A filled shape, e.g. a tinted rectangle behind content.
View Rectangle(Color fill);
View ScrollView(Axis axis, View content, bool showsIndicators = true);
// A lazily drawn grid: the window draws the first rows and more as the page scrolls.
View LazyVGrid(std::vector<GridItem> columns, std::vector<View> items,
               std::optional<double> spacing = {});

enum class ListStyle { insetGrouped, grouped, plain, sidebar };
// A titled group of rows inside a List or Form; an empty header draws no heading.
View Section(std::string header, std::vector<View> rows, std::string footer = {});
// Rows made on demand, for lists too long to build whole: the window asks for a row's identity
// and view only when it draws that row (the first rows, then more as the page scrolls).
struct LazyRows {
  std::size_t count = 0;
  // The row's identity, which keeps its place and control ids; without it a row is known by
  // the identity of the view `build` returns, else by its position.
  std::function<std::string(std::size_t)> identity;
  std::function<View(std::size_t)> build;
};
// A titled group of rows made on demand.
View Section(std::string header, LazyRows rows, std::string footer = {});
// Inside a List or Section: `rows.count` rows in this one's place, made on demand. Elsewhere
// every row is made and drawn, as a Group would.
View Rows(LazyRows rows);
// A lazy grid whose cells are made on demand, for grids too long to build whole: the window
// makes a cell (and asks for its identity) only when it draws it.
View LazyVGrid(std::vector<GridItem> columns, LazyRows cells, std::optional<double> spacing = {});
// Rows and sections. Long lists are drawn lazily: the window draws the first rows and a
// sentinel that asks for more as the page scrolls.
View List(std::vector<View> content, ListStyle style = ListStyle::insetGrouped);
View Form(std::vector<View> content);

// --- Controls -----------------------------------------------------------------------------

enum class ButtonRole { none, cancel, destructive };
View Button(std::string label, std::function<void()> action, ButtonRole role = ButtonRole::none);
View Button(View label, std::function<void()> action, ButtonRole role = ButtonRole::none);
// Opens `url` in the user's browser; only http and https addresses become links.
View Link(std::string label, std::string url);
View Toggle(std::string label, Binding<bool> isOn);
View TextField(std::string prompt, Binding<std::string> text);
View TextEditor(Binding<std::string> text);
View Stepper(std::string label, Binding<int> value, int minimum, int maximum, int step = 1);

struct PickerOption {
  std::string label;
  std::string value;
  std::string symbol;  // optional symbol name shown before the label
};
enum class PickerStyle { menu, segmented, inlineList };
// Inside a Menu the options show as checkable menu items; elsewhere as a drop-down.
View Picker(std::string title, Binding<std::string> selection, std::vector<PickerOption> options,
            PickerStyle style = PickerStyle::menu);
// A button that opens a list of items (Buttons, Pickers, Dividers).
View Menu(View label, std::vector<View> items);
// A button reading "Edit" or "Done" that switches `isEditing`, for a list's editMode.
View EditButton(Binding<bool> isEditing);
// A button that opens the browser's chooser for pictures (also a drop zone for picture files).
// The page uploads the chosen files one by one and `onPicked` gets them in the order chosen; at
// most `maxSelection` of them (0: no limit). Files it does not keep are removed (PickedFile).
View PhotosPicker(View label, std::function<void(std::vector<PickedFile>)> onPicked,
                  std::size_t maxSelection = 0);
// The in-app browser for a web page: the page cannot be framed safely, so it shows the address
// and opens it in a browser tab. Only http and https addresses become links.
View WebPage(std::string url);
// A whole HTML document from another program, shown in a sandboxed frame: it runs no script,
// submits nothing, navigates nowhere and has an origin of its own. `title` names the frame for
// assistive technology.
View IsolatedDocument(std::string title, std::string document);

// --- Embedded screens ---------------------------------------------------------------------

using ScreenFactory = std::function<std::unique_ptr<Screen>()>;
// A child screen at this place, known by `identity` among its siblings. The window creates it
// with `factory` the first time the place appears, keeps it while the place stays in the tree
// and drops it when the place goes.
View Embed(std::string identity, ScreenFactory factory);
template <class S, class... Args>
View Embed(std::string identity, Args... args) {
  return Embed(std::move(identity),
               [args...]() -> std::unique_ptr<Screen> { return std::make_unique<S>(args...); });
}

// --- Navigation ---------------------------------------------------------------------------

// Type-erased forms of the navigation containers; the templates below fill them in.
struct NavigationValue {
  std::any value;
  std::string identity;
};
struct NavigationPathModel {
  std::function<std::size_t()> count;
  std::function<std::string(std::size_t)> identityAt;
  std::function<View(std::size_t)> destinationAt;
  std::function<void(const NavigationValue&)> push;
  // Keeps the first `count` entries.
  std::function<void(std::size_t)> truncate;
};
struct SplitSelectionModel {
  // Identity of the selected value, none when nothing is selected.
  std::function<std::optional<std::string>()> selectedIdentity;
  std::function<void(const NavigationValue&)> select;
  std::function<View()> detail;
};
struct SheetModel {
  std::function<bool()> isPresented;
  std::function<std::string()> identity;
  std::function<View()> content;
  std::function<void()> dismiss;
};

// A row that pushes `value` onto the enclosing navigation stack, or selects it in the
// enclosing split view's sidebar.
View NavigationLink(NavigationValue value, View label);
template <class T>
View NavigationLink(T value, View label) {
  std::string identity = identityOf(value);
  return NavigationLink(NavigationValue{std::move(value), std::move(identity)}, std::move(label));
}

// A stack of pages: `root`, then one page per entry of `path`, each built by `destination`.
// A page lives at "…/nav/<index>/<identity>", so a new value at the same depth starts afresh.
View NavigationStack(NavigationPathModel path, View root);
View NavigationStack(View root);
template <class T>
View NavigationStack(Binding<std::vector<T>> path, View root,
                     std::function<View(const T&)> destination) {
  NavigationPathModel model;
  model.count = [path] { return path.get().size(); };
  model.identityAt = [path](std::size_t i) { return identityOf(path.get().at(i)); };
  model.destinationAt = [path, destination](std::size_t i) {
    return destination(path.get().at(i));
  };
  model.push = [path](const NavigationValue& v) {
    if (const T* value = std::any_cast<T>(&v.value)) {
      auto values = path.get();
      values.push_back(*value);
      path.set(std::move(values));
    }
  };
  model.truncate = [path](std::size_t count) {
    auto values = path.get();
    if (count < values.size()) {
      values.resize(count);
      path.set(std::move(values));
    }
  };
  return NavigationStack(std::move(model), std::move(root));
}

// Two columns: a sidebar whose links select a value, and the detail for the selection.
View NavigationSplitView(View sidebar, SplitSelectionModel selection);
template <class T>
View NavigationSplitView(View sidebar, Binding<std::optional<T>> selection,
                         std::function<View(const std::optional<T>&)> detail) {
  SplitSelectionModel model;
  model.selectedIdentity = [selection]() -> std::optional<std::string> {
    auto value = selection.get();
    if (!value) return std::nullopt;
    return identityOf(*value);
  };
  model.select = [selection](const NavigationValue& v) {
    if (const T* value = std::any_cast<T>(&v.value)) selection.set(*value);
  };
  model.detail = [selection, detail] { return detail(selection.get()); };
  return NavigationSplitView(std::move(sidebar), std::move(model));
}

// --- Chrome -------------------------------------------------------------------------------

// cancellationAction sits at the leading edge and confirmationAction, in bold, at the trailing
// edge, as a sheet's Cancel and Save do.
enum class ToolbarPlacement {
  leading,
  trailing,
  principal,
  bottomBar,
  cancellationAction,
  confirmationAction
};
struct ToolbarItem {
  ToolbarPlacement placement = ToolbarPlacement::trailing;
  View content;
};

struct AlertButton {
  std::string label;
  std::function<void()> action;
  ButtonRole role = ButtonRole::none;
};

// --- Presentation and progress ------------------------------------------------------------

// A stepper without a label of its own: two buttons (named "Decrement" and "Increment", inside
// a group named `accessibilityLabel`) that call the screen, which decides what a step means
// and where it stops.
View Stepper(std::string accessibilityLabel, std::function<void()> onIncrement,
             std::function<void()> onDecrement);
// A single text field that wraps and grows line by line (Axis::vertical); Axis::horizontal
// gives the one-line field. Either keeps the text field's cap on the text it takes.
View TextField(std::string prompt, Binding<std::string> text, Axis axis);
// An activity spinner with no value (indeterminate); the label, when given, shows beside it
// and names it, else it is named "Loading". It stands still when motion is reduced.
View ProgressView(std::string label = {});

// A point in a view's box, (0, 0) its top leading corner and (1, 1) its bottom trailing one.
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;
  static const UnitPoint top, bottom, leading, trailing, center, topLeading, topTrailing,
      bottomLeading, bottomTrailing;
  friend constexpr bool operator==(UnitPoint, UnitPoint) = default;
};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};
inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::topTrailing{1, 0};
inline constexpr UnitPoint UnitPoint::bottomLeading{0, 1};
inline constexpr UnitPoint UnitPoint::bottomTrailing{1, 1};

// One colour of a gradient at `location`, 0 at the start point and 1 at the end point.
struct GradientStop {
  Color color;
  double location = 0;
};
// A gradient filling the space offered, from `start` to `end` (CSS linear-gradient); use it as
// a .background() or .overlay(). Colours without locations are spread evenly.
View LinearGradient(std::vector<GradientStop> stops, UnitPoint start, UnitPoint end);
View LinearGradient(std::vector<Color> colors, UnitPoint start, UnitPoint end);
// A value compared between frames at one place, type-erased (see View::onChange).
struct ValueChange {
  std::any value;
  // True when `previous` (the value of the frame before) equals `value`.
  std::function<bool(const std::any& previous)> isSameAs;
  std::function<void()> action;
};

struct FileImporterModel {
  Binding<bool> isPresented;
  std::vector<std::string> allowedTypes;
  std::function<void(std::optional<PickedFile>)> onCompletion;
};

struct FileExporterModel {
  Binding<std::optional<FileDownload>> file;
  std::function<void()> onCompletion;
};

template <class T>
requires std::equality_comparable<T> && std::copy_constructible<T> View
View::onChange(T value, std::function<void(const T&)> action)
const {
  ValueChange change;
  change.isSameAs = [value](const std::any& previous) {
    const T* before = std::any_cast<T>(&previous);
    return before && *before == value;
  };
  change.action = [value, action] {
    if (action) action(value);
  };
  change.value = std::move(value);
  return onChange(std::move(change));
}

template <class T>
View View::sheet(Binding<std::optional<T>> item, std::function<View(const T&)> content) const {
  SheetModel model;
  model.isPresented = [item] { return item.get().has_value(); };
  model.identity = [item] {
    auto value = item.get();
    return value ? identityOf(*value) : std::string();
  };
  model.content = [item, content] {
    auto value = item.get();
    return value ? content(*value) : View();
  };
  model.dismiss = [item] { item.set(std::nullopt); };
  return sheet(std::move(model));
}

}  // namespace platform::ui
