/*
 * Builds the nodes behind the view vocabulary. Free functions make a fresh Node of one kind,
 * holding text, children and kind-specific data, through `make`. Each modifier copies the current
 * node, changes one thing and wraps the copy in a new View, so a View already built never changes.
 * Decorations (padding, frame, clip, border, shadow, opacity, overlay, background) are appended in
 * call order to the node's decoration list, while plain attributes such as font or colour
 * overwrite the earlier value. Addresses for pictures, links and web pages go through the URL
 * parser and become empty when they are not web addresses.
 */
#include "platform/ui/View.h"

#include <cmath>
#include <utility>

#include "platform/ui/Node.h"
#include "platform/url/Url.h"

namespace platform::ui {
namespace {

// One shared empty node backs every default View and every View made from a null pointer, so
// node() never dereferences null and isEmpty is just a kind check. The function-local static is
// created once, on first use.
const std::shared_ptr<const Node>& emptyNode() {
  static const auto node = std::make_shared<const Node>();
  return node;
}

// Every content function ends here: a new mutable Node is filled, then handed to View as const, so
// no one can change it after this. The defaults give a node with no text, no children and default
// data.
View make(NodeKind kind, std::string text = {}, std::vector<View> children = {},
          NodeData data = {}) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->text = std::move(text);
  node->children = std::move(children);
  node->data = std::move(data);
  return View(std::move(node));
}

View stack(StackAxis axis, std::vector<View> children, Alignment alignment,
           std::optional<double> spacing) {
  return make(NodeKind::stack, {}, std::move(children), StackData{axis, alignment, spacing});
}

}  // namespace

View::View() : node_(emptyNode()) {}
// A null pointer falls back to the shared empty node, which keeps node_ non-null for every View.
View::View(std::shared_ptr<const Node> node) : node_(node ? std::move(node) : emptyNode()) {}

bool View::isEmpty() const { return node_->kind == NodeKind::empty; }

// Copy-on-write. The whole node is copied, and its children are copied as Views, which share their
// nodes rather than rebuilding them, so the View this is called on keeps its old node. `change`
// runs at once, before this returns, so the modifiers' by-reference lambdas can safely move their
// parameters into the copy.
View View::modified(const std::function<void(Node&)>& change) const {
  auto copy = std::make_shared<Node>(*node_);
  change(*copy);
  return View(std::move(copy));
}

// The style is always replaced, but design and weight only when given. So
// .fontWeight(Weight::bold).font(TextStyle::title) keeps the bold weight.
View View::font(TextStyle style, std::optional<Design> design, std::optional<Weight> weight) const {
  return modified([&](Node& n) {
    n.font.style = style;
    if (design) n.font.design = design;
    if (weight) n.font.weight = weight;
  });
}
View View::fontWeight(Weight weight) const {
  return modified([&](Node& n) { n.font.weight = weight; });
}
View View::fontDesign(Design design) const {
  return modified([&](Node& n) { n.font.design = design; });
}
View View::foregroundColor(Color color) const {
  return modified([&](Node& n) { n.foreground = color; });
}
View View::lineLimit(int lines) const {
  return modified([&](Node& n) { n.lineLimit = lines; });
}
View View::multilineTextAlignment(TextAlignment alignment) const {
  return modified([&](Node& n) { n.textAlignment = alignment; });
}
View View::textCase(TextCase textCase) const {
  return modified([&](Node& n) { n.textCase = textCase; });
}
View View::tracking(double points) const {
  return modified([&](Node& n) { n.tracking = points; });
}
View View::imageScale(ImageScale scale) const {
  return modified([&](Node& n) { n.imageScale = scale; });
}
View View::lineSpacing(double points) const {
  return modified([&](Node& n) { n.lineSpacing = points; });
}
View View::scaledToFit() const {
  return modified([](Node& n) { n.contentMode = Node::ContentMode::fit; });
}
View View::scaledToFill() const {
  return modified([](Node& n) { n.contentMode = Node::ContentMode::fill; });
}

// Padding on all edges, by the same path as the edge form below.
View View::padding(double points) const { return padding(Edges::all, points); }
// Each call appends a new decoration instead of replacing one. For example, .padding(8).padding(4)
// keeps both, in that order, as do repeated frame, clip, border, shadow, opacity, overlay and
// background calls.
View View::padding(Edges edges, double points) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::padding;
    d.edges = edges;
    d.amount = points;
    n.decorations.push_back(std::move(d));
  });
}
View View::frame(FrameSize size) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::frame;
    d.frame = size;
    n.decorations.push_back(std::move(d));
  });
}
// Only the shape's corner radius is kept, stored in the decoration's amount.
View View::clipShape(RoundedRectangle shape) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::clip;
    d.amount = shape.cornerRadius;
    n.decorations.push_back(std::move(d));
  });
}
View View::border(Color color, double width) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::border;
    d.color = color;
    d.amount = width;
    n.decorations.push_back(std::move(d));
  });
}
View View::shadow(Color color, double radius) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::shadow;
    d.color = color;
    d.amount = radius;
    n.decorations.push_back(std::move(d));
  });
}
View View::opacity(double value) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::opacity;
    d.amount = value;
    n.decorations.push_back(std::move(d));
  });
}
View View::overlay(View content, Alignment alignment) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::overlay;
    d.content = std::move(content);
    d.alignment = alignment;
    n.decorations.push_back(std::move(d));
  });
}
// A view background only sets the content; the colour form below only sets the colour. Both share
// one decoration kind, and which field is set tells them apart.
View View::background(View content) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::background;
    d.content = std::move(content);
    n.decorations.push_back(std::move(d));
  });
}
View View::background(Color fill) const {
  return modified([&](Node& n) {
    Decoration d;
    d.kind = Decoration::Kind::background;
    d.color = fill;
    n.decorations.push_back(std::move(d));
  });
}
View View::transition(Transition transition) const {
  return modified([&](Node& n) { n.transition = transition; });
}
// This ORs with the flag already there, so once a view is disabled it stays so. For example,
// .disabled(true).disabled(false) leaves it disabled.
View View::disabled(bool isDisabled) const {
  return modified([&](Node& n) { n.isDisabled = n.isDisabled || isDisabled; });
}

View View::scrolledToCenter(bool isCentered) const {
  return modified([&](Node& n) { n.isScrolledToCenter = isCentered; });
}

View View::id(std::string identity) const {
  return modified([&](Node& n) { n.identity = std::move(identity); });
}
View View::tag(std::string value) const {
  return modified([&](Node& n) { n.tag = std::move(value); });
}
View View::accessibilityLabel(std::string label) const {
  return modified([&](Node& n) { n.accessibilityLabel = std::move(label); });
}

View View::accessibilityHeading() const {
  return modified([](Node& n) { n.isHeading = true; });
}

View View::accessibilitySelected(bool isSelected) const {
  return modified([&](Node& n) { n.isAccessibilitySelected = isSelected; });
}

// Title and display mode are replaced together, so a later call with no mode sets the mode back to
// automatic.
View View::navigationTitle(std::string title, TitleDisplayMode mode) const {
  return modified([&](Node& n) {
    n.navigationTitle = std::move(title);
    n.titleDisplayMode = mode;
  });
}
// Items are appended after any earlier ones, so two toolbar calls on the same view add up.
View View::toolbar(std::vector<ToolbarItem> items) const {
  return modified([&](Node& n) {
    for (auto& item : items) n.toolbar.push_back(std::move(item));
  });
}
// Any earlier search field on this node is replaced.
View View::searchable(Binding<std::string> text, std::string prompt) const {
  return modified([&](Node& n) { n.search = SearchField{std::move(text), std::move(prompt)}; });
}

// Adapts a Bool binding to the general sheet model. The lambdas hold their own copies of the
// binding and the fixed identity, so the model outlives this call. Dismissing writes false through
// the binding.
View View::sheet(Binding<bool> isPresented, std::function<View()> content,
                 std::string identity) const {
  SheetModel model;
  model.isPresented = [isPresented] { return isPresented.get(); };
  model.identity = [identity] { return identity; };
  model.content = std::move(content);
  model.dismiss = [isPresented] { isPresented.set(false); };
  return sheet(std::move(model));
}
// Each sheet is appended, so one view can carry several sheets.
View View::sheet(SheetModel model) const {
  return modified([&](Node& n) { n.sheets.push_back(std::move(model)); });
}
// Alerts are appended in the same way, each with its own presented binding.
View View::alert(std::string title, Binding<bool> isPresented, std::vector<AlertButton> buttons,
                 std::string message) const {
  return modified([&](Node& n) {
    n.alerts.push_back(AlertData{std::move(title), std::move(message), std::move(isPresented),
                                 std::move(buttons)});
  });
}

// Replaces any earlier tap action; the same holds for long press, onAppear, task and onDisappear
// below.
View View::onTapGesture(std::function<void()> action) const {
  return modified([&](Node& n) { n.onTap = std::move(action); });
}
View View::onLongPressGesture(std::function<void()> action) const {
  return modified([&](Node& n) { n.onLongPress = std::move(action); });
}
View View::onAppear(std::function<void()> action) const {
  return modified([&](Node& n) { n.onAppear = std::move(action); });
}

View View::animation(Animation animation) const {
  return modified([&](Node& n) { n.animation = animation; });
}
// A ratio of zero, a negative one, NaN or infinity changes nothing, and any earlier aspect ratio
// stays. For example, .aspectRatio(16.0 / 9).aspectRatio(0) keeps 16:9.
View View::aspectRatio(double ratio, ContentMode mode) const {
  return modified([&](Node& n) {
    if (std::isfinite(ratio) && ratio > 0) n.aspectRatio = AspectRatio{ratio, mode};
  });
}
View View::navigationBarBackButtonHidden(bool isHidden) const {
  return modified([&](Node& n) { n.isBackButtonHidden = isHidden; });
}

View Text(std::string text) { return make(NodeKind::text, std::move(text)); }
View Label(std::string title, std::string symbol) {
  // The symbol name becomes a symbol view, and from there the view-icon form applies.
  return Label(std::move(title), Image::symbol(std::move(symbol)));
}
View Label(std::string title, View icon) {
  // A label is just an HStack of icon then text, with no node kind of its own, so colour and font
  // set on it reach both.
  return HStack({std::move(icon), Text(std::move(title))});
}

View Image::symbol(std::string name) { return make(NodeKind::symbol, std::move(name)); }
namespace {
// The address as checked and percent-encoded when it is a web address; empty otherwise, which
// shows as a placeholder, an inactive link or no page.
std::string webAddressOrEmpty(std::string_view text) {
  auto address = url::Url::webAddress(text);
  return address ? address->absoluteString() : std::string();
}
}  // namespace

View Image::url(std::string address) {
  // An address the parser rejects becomes empty image data rather than failing.
  return make(NodeKind::image, {}, {}, ImageData{ImageSource::web, webAddressOrEmpty(address)});
}
View Image::file(std::string name) {
  return make(NodeKind::image, {}, {}, ImageData{ImageSource::file, std::move(name)});
}
View Image::jpeg(std::string bytes) {
  // The bytes are stored as given; nothing here checks that they are a JPEG.
  return make(NodeKind::image, {}, {}, ImageData{ImageSource::jpegBytes, std::move(bytes)});
}

View HStack(std::vector<View> children, Alignment alignment, std::optional<double> spacing) {
  return stack(StackAxis::horizontal, std::move(children), alignment, spacing);
}
View VStack(std::vector<View> children, Alignment alignment, std::optional<double> spacing) {
  return stack(StackAxis::vertical, std::move(children), alignment, spacing);
}
View ZStack(std::vector<View> children, Alignment alignment) {
  // A depth stack never carries spacing.
  return stack(StackAxis::depth, std::move(children), alignment, std::nullopt);
}
View Group(std::vector<View> children) { return make(NodeKind::group, {}, std::move(children)); }
View Spacer() { return make(NodeKind::spacer); }
View Divider() { return make(NodeKind::divider); }
View Rectangle(Color fill) { return make(NodeKind::rectangle, {}, {}, fill); }
View ScrollView(Axis axis, View content, bool showsIndicators) {
  return make(NodeKind::scroll, {}, {std::move(content)}, ScrollData{axis, showsIndicators});
}
View LazyVGrid(std::vector<GridItem> columns, std::vector<View> items,
               std::optional<double> spacing) {
  return make(NodeKind::grid, {}, std::move(items), GridData{std::move(columns), spacing});
}
View LazyVGrid(std::vector<GridItem> columns, LazyRows cells, std::optional<double> spacing) {
  // The grid draws a Rows child's rows as cells of their own, made as it draws them.
  return make(NodeKind::grid, {}, {Rows(std::move(cells))}, GridData{std::move(columns), spacing});
}

View Section(std::string header, std::vector<View> rows, std::string footer) {
  return make(NodeKind::section, {}, std::move(rows),
              SectionData{std::move(header), std::move(footer)});
}
View Section(std::string header, LazyRows rows, std::string footer) {
  // The lazy rows become the only row of an ordinary section.
  return Section(std::move(header), std::vector<View>{Rows(std::move(rows))}, std::move(footer));
}
View Rows(LazyRows rows) { return make(NodeKind::rows, {}, {}, std::move(rows)); }
View List(std::vector<View> content, ListStyle style) {
  // List and Form share the list kind. The flag is false for a List and true for a Form, which is
  // also fixed to the inset grouped style.
  return make(NodeKind::list, {}, std::move(content), ListData{style, false});
}
View Form(std::vector<View> content) {
  return make(NodeKind::list, {}, std::move(content), ListData{ListStyle::insetGrouped, true});
}

View Button(std::string label, std::function<void()> action, ButtonRole role) {
  return Button(Text(std::move(label)), std::move(action), role);
}
View Button(View label, std::function<void()> action, ButtonRole role) {
  // The label is the button's only child; the action and role live in its data.
  return make(NodeKind::button, {}, {std::move(label)}, ButtonData{std::move(action), role});
}
View Link(std::string label, std::string url) {
  // The address, checked and encoded or else empty, goes in the node's text, with the label as a
  // Text child.
  return make(NodeKind::link, webAddressOrEmpty(url), {Text(std::move(label))});
}
View Toggle(std::string label, Binding<bool> isOn) {
  return make(NodeKind::toggle, std::move(label), {}, ToggleData{std::move(isOn)});
}
View TextField(std::string prompt, Binding<std::string> text) {
  return make(NodeKind::textField, std::move(prompt), {}, TextData{std::move(text)});
}
View TextEditor(Binding<std::string> text) {
  return make(NodeKind::textEditor, {}, {}, TextData{std::move(text)});
}
View Stepper(std::string label, Binding<int> value, int minimum, int maximum, int step) {
  return make(NodeKind::stepper, std::move(label), {},
              StepperData{std::move(value), minimum, maximum, step});
}
View Picker(std::string title, Binding<std::string> selection, std::vector<PickerOption> options,
            PickerStyle style) {
  return make(NodeKind::picker, std::move(title), {},
              PickerData{std::move(selection), std::move(options), style});
}
View Menu(View label, std::vector<View> items) {
  // The label goes in front of the items, so child 0 is always the label and the items begin at 1.
  // An empty item list still gives a menu with one child.
  items.insert(items.begin(), std::move(label));
  return make(NodeKind::menu, {}, std::move(items));
}
View WebPage(std::string url) { return make(NodeKind::webPage, webAddressOrEmpty(url)); }
View IsolatedDocument(std::string title, std::string document) {
  // The document's text is the node's text, and the title becomes the accessibility label.
  return make(NodeKind::isolatedDocument, std::move(document)).accessibilityLabel(std::move(title));
}

View Stepper(std::string accessibilityLabel, std::function<void()> onIncrement,
             std::function<void()> onDecrement) {
  return make(NodeKind::actionStepper, std::move(accessibilityLabel), {},
              StepperActions{std::move(onIncrement), std::move(onDecrement)});
}
View TextField(std::string prompt, Binding<std::string> text, Axis axis) {
  // The horizontal axis gives the one-line field exactly; only the vertical axis makes the growing
  // kind.
  if (axis == Axis::horizontal) return TextField(std::move(prompt), std::move(text));
  return make(NodeKind::growingTextField, std::move(prompt), {}, TextData{std::move(text)});
}
View ProgressView(std::string label) { return make(NodeKind::progress, std::move(label)); }
View LinearGradient(std::vector<GradientStop> stops, UnitPoint start, UnitPoint end) {
  return make(NodeKind::linearGradient, {}, {}, GradientData{std::move(stops), start, end});
}
View LinearGradient(std::vector<Color> colors, UnitPoint start, UnitPoint end) {
  std::vector<GradientStop> stops;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Locations are spread evenly as i / (n - 1). Three colours get 0, 0.5 and 1. With one colour
    // the test gives location 0 and avoids dividing by zero; an empty list gives no stops.
    double location = colors.size() < 2 ? 0 : double(i) / double(colors.size() - 1);
    stops.push_back({colors[i], location});
  }
  return LinearGradient(std::move(stops), start, end);
}

View Embed(std::string identity, ScreenFactory factory) {
  // The identity is stored as the node's text and the factory in its data.
  return make(NodeKind::embed, std::move(identity), {}, EmbedData{std::move(factory)});
}

View NavigationLink(NavigationValue value, View label) {
  return make(NodeKind::navigationLink, {}, {std::move(label)},
              NavigationLinkData{std::move(value)});
}
View NavigationStack(NavigationPathModel path, View root) {
  return make(NodeKind::navigationStack, {}, {std::move(root)}, std::move(path));
}
View NavigationStack(View root) {
  // A path that is always empty: count is zero, and push and truncate do nothing. Links inside
  // this stack push nothing, and only the root shows.
  NavigationPathModel none;
  none.count = [] { return std::size_t{0}; };
  none.identityAt = [](std::size_t) { return std::string(); };
  none.destinationAt = [](std::size_t) { return View(); };
  none.push = [](const NavigationValue&) {};
  none.truncate = [](std::size_t) {};
  return NavigationStack(std::move(none), std::move(root));
}
View NavigationSplitView(View sidebar, SplitSelectionModel selection) {
  // The sidebar is the only child; the detail is built from the selection model when asked.
  return make(NodeKind::splitView, {}, {std::move(sidebar)}, std::move(selection));
}

// --- Editing lists, lifecycle hooks and file panels ---------------------------------------

View View::onDelete(std::function<void(std::vector<std::size_t>)> action) const {
  return modified([&](Node& n) { n.onDelete = std::move(action); });
}
View View::onMove(std::function<void(std::vector<std::size_t>, std::size_t)> action) const {
  return modified([&](Node& n) { n.onMove = std::move(action); });
}
View View::editMode(Binding<bool> isEditing) const {
  return modified([&](Node& n) { n.editMode = std::move(isEditing); });
}
View View::task(std::function<void()> action) const {
  return modified([&](Node& n) { n.task = std::move(action); });
}
View View::onDisappear(std::function<void()> action) const {
  return modified([&](Node& n) { n.onDisappear = std::move(action); });
}
// Watched values are appended, so one view can watch several.
View View::onChange(ValueChange change) const {
  return modified([&](Node& n) { n.changes.push_back(std::move(change)); });
}
// Importers and exporters are appended like sheets, so one view can carry several of each.
View View::fileImporter(Binding<bool> isPresented, std::vector<std::string> allowedTypes,
                        std::function<void(std::optional<PickedFile>)> onCompletion) const {
  return modified([&](Node& n) {
    n.fileImporters.push_back(FileImporterModel{std::move(isPresented), std::move(allowedTypes),
                                                std::move(onCompletion)});
  });
}
View View::fileExporter(Binding<std::optional<FileDownload>> file,
                        std::function<void()> onCompletion) const {
  return modified([&](Node& n) {
    n.fileExporters.push_back(FileExporterModel{std::move(file), std::move(onCompletion)});
  });
}

View EditButton(Binding<bool> isEditing) {
  // The editing state is read once, when the button is built, and fixes both the title and the
  // value a tap writes. A button built while false reads "Edit", and a tap sets true. The frame
  // after that builds a new button reading "Done".
  bool editing = isEditing.get();
  return Button(editing ? "Done" : "Edit", [isEditing, editing] { isEditing.set(!editing); });
}
View PhotosPicker(View label, std::function<void(std::vector<PickedFile>)> onPicked,
                  std::size_t maxSelection) {
  // maxSelection is stored as given; a limit of zero is kept as zero.
  return make(NodeKind::photosPicker, {}, {std::move(label)},
              PhotosPickerData{std::move(onPicked), maxSelection});
}

}  // namespace platform::ui
