/*
 * Draws the controls the user taps or chooses with as HTML and wires each one to the host. A
 * control takes an id from context.controlId over the scope and a dotted path. It registers a
 * handler under that id with context.host() and marks its element with addControl, using the same
 * id and action kind. A disabled node registers no handler. A control's first child is its label,
 * rendered under path + ".label". Picker options take ".<index>", stepper buttons ".decrement" and
 * ".increment", and menu items ".item<n>". Handlers capture copies of bindings and actions rather
 * than the node. A menu turns Scope::inMenu on for its items, and a button turns it off for its
 * label, which changes the roles and classes that pickers and buttons write.
 */
#include "platform/ui/render/Buttons.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/HtmlText.h"
#include "platform/ui/KnownSymbol.h"
#include "platform/ui/render/CssNames.h"
#include "platform/ui/render/TextAndImages.h"

namespace platform::ui::render {
namespace {

// The path of a control's label child: "label" at the root, otherwise the control's path with
// ".label" added, so "row.2" gives "row.2.label".
std::string labelPath(const std::string& path) { return path.empty() ? "label" : path + ".label"; }

// An empty label writes no attribute at all, rather than an empty aria-label.
void addAriaLabel(HtmlWriter::Element& element, std::string_view label) {
  if (!label.empty()) element.attribute("aria-label", label);
}

// Searches the label and all its descendants. A text node counts only when its string is
// non-empty, so an empty text does not stop a symbol from naming the control.
bool anyTextIn(const Node& node) {
  if (node.kind == NodeKind::text && !node.text.empty()) return true;
  return std::any_of(node.children.begin(), node.children.end(),
                     [](const View& child) { return anyTextIn(child.node()); });
}

// Checks the node itself before its children, in depth-first order, and returns the first
// non-empty name. Returns an empty string when there is none.
std::string firstSymbolIn(const Node& node) {
  if (node.kind == NodeKind::symbol) return node.text;
  for (const auto& child : node.children) {
    if (auto symbol = firstSymbolIn(child.node()); !symbol.empty()) return symbol;
  }
  return {};
}

// The symbol's accessible name from the table of symbols; for a symbol not in it, its name's
// words ("cup.and.saucer" reads "Cup and saucer").
std::string readableName(std::string_view symbol) {
  if (const KnownSymbol* known = findKnownSymbol(symbol)) return std::string(known->accessibleName);
  std::string words;
  // The loop runs while start <= size, so the word after the last dot, or the whole name when
  // there is no dot, is also taken. When no dot is left, find returns npos, which min clamps to
  // the size. For "cup.and.saucer" the words are cup, and, saucer.
  std::size_t start = 0;
  while (start <= symbol.size()) {
    auto end = std::min(symbol.find('.', start), symbol.size());
    auto word = symbol.substr(start, end - start);
    // Drops empty words and the fill, circle and square parts, so "star.fill" reads "Star" and
    // "person.circle.fill" reads "Person".
    if (!word.empty() && word != "fill" && word != "circle" && word != "square") {
      words += words.empty() ? "" : " ";
      words += word;
    }
    start = end + 1;
  }
  // Capitalises only an ASCII lowercase first letter; any other first byte is left as it is.
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = char(words[0] - 'a' + 'A');
  return words;
}

// The accessible name of a control whose label shows only symbols; empty when a text names it.
std::string iconLabel(const Node& control, const Node& label) {
  // The control's own label wins, then the label child's. Any non-empty text in the label means
  // the text names the control, so no name is returned.
  if (control.accessibilityLabel) return *control.accessibilityLabel;
  if (label.accessibilityLabel) return *label.accessibilityLabel;
  if (anyTextIn(label)) return {};
  std::string symbol = firstSymbolIn(label);
  return symbol.empty() ? std::string() : readableName(symbol);
}

// The photo picker's name: as iconLabel, but a symbol not in the table keeps its own name and a
// label of neither text nor symbol reads "Choose Photos".
std::string photosPickerLabel(const Node& control, const Node& label) {
  if (control.accessibilityLabel) return *control.accessibilityLabel;
  if (label.accessibilityLabel) return *label.accessibilityLabel;
  if (anyTextIn(label)) return {};
  std::string symbol = firstSymbolIn(label);
  // A symbol in the table uses its accessible name. A symbol not in the table keeps its raw name
  // rather than readableName's words.
  if (const KnownSymbol* known = findKnownSymbol(symbol)) return std::string(known->accessibleName);
  return symbol.empty() ? "Choose Photos" : symbol;
}

// Sets the picker's selection to a value the page sends, if it is one of the options.
std::function<bool(const std::string&)> optionChooser(const PickerData& data) {
  // The binding and options are copied into the handler, so a value is checked against the options
  // as they were when drawn. A value not among them returns false and leaves the selection
  // unchanged.
  return [binding = data.selection, options = data.options](const std::string& value) {
    bool known = std::any_of(options.begin(), options.end(),
                             [&](const PickerOption& o) { return o.value == value; });
    if (known) binding.set(value);
    return known;
  };
}

enum class StepDirection { decrement, increment };

// One button of a stepper; it is disabled when `action` is empty.
void renderStepButton(RenderContext& context, const std::string& id, StepDirection direction,
                      std::function<void()> action, HtmlWriter& html) {
  const bool isEnabled = bool(action);
  const bool isIncrement = direction == StepDirection::increment;
  // Only an enabled button gets a handler. The tap handler ignores the value the page sends and
  // always reports success.
  if (isEnabled) {
    context.host().addHandler(id, ActionKind::tap, [action](const std::string&) {
      action();
      return true;
    });
  }
  auto button = html.open("button");
  button.attribute("type", "button").attribute("class", "ui-button ui-stepper-button");
  addControl(button, id, ActionKind::tap);
  button.attribute("aria-label", isIncrement ? "Increment" : "Decrement");
  if (!isEnabled) button.flag("disabled");
  html.text(isIncrement ? "+" : "\xE2\x88\x92");  // a minus sign, not a hyphen
}

// What the button of a bound stepper that adds `delta` does: nothing past the ends or when
// disabled.
std::function<void()> stepAction(const Node& node, int delta) {
  const auto& data = std::get<StepperData>(node.data);
  int value = data.value.get();
  // The button is enabled only when the value can still move toward that end: decrement needs
  // value above minimum, increment needs value below maximum. A disabled node disables both.
  bool enabled = !node.isDisabled && (delta < 0 ? value > data.minimum : value < data.maximum);
  if (!enabled) return nullptr;
  // Clamping stops a step larger than the room left at the end: with value 9, maximum 10 and step
  // 5, next is 10 rather than 14.
  int next = std::clamp(value + delta, data.minimum, data.maximum);
  // next is fixed when the page is drawn, so a tap sets that value and does not re-read the
  // binding.
  return [binding = data.value, next] { binding.set(next); };
}

// A picker drawn as its options side by side (segmented, inline, or inside a menu).
void renderPickerOptions(RenderContext& context, const Node& node, const Scope& scope,
                         const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<PickerData>(node.data);
  // Inside a menu even a segmented picker is drawn inline, as menu radio items.
  bool segmented = !scope.inMenu && data.style == PickerStyle::segmented;
  auto picker = context.openElement(
      html, "div", {segmented ? "ui-picker ui-picker-segmented" : "ui-picker ui-picker-inline"});
  // Outside a menu the options are one radio group: Tab reaches the chosen one, arrows move.
  picker.attribute("role", scope.inMenu ? "group" : "radiogroup");
  addAriaLabel(picker, node.text);
  // In a menu the title is also shown as text; outside one it only names the group through
  // aria-label.
  if (scope.inMenu && !node.text.empty()) {
    auto title = html.open("span");
    title.attribute("class", "ui-menu-title");
    html.text(node.text);
  }
  const std::string selected = data.selection.get();
  // One chooser serves every option. Each option gets its own id from the path plus its index, for
  // example "picker.2".
  auto choose = optionChooser(data);
  // anySelected is needed only for the tab stop when the selection matches no option.
  const bool anySelected = std::any_of(data.options.begin(), data.options.end(),
                                       [&](const PickerOption& o) { return o.value == selected; });
  for (std::size_t i = 0; i < data.options.size(); ++i) {
    const PickerOption& option = data.options[i];
    std::string id = context.controlId(scope, path + "." + std::to_string(i));
    if (!node.isDisabled) context.host().addHandler(id, ActionKind::select, choose);
    bool isOn = option.value == selected;
    auto button = html.open("button");
    button.attribute("type", "button");
    button.attribute("class", {"ui-button ui-picker-option", isOn ? " ui-selected" : ""});
    addControl(button, id, ActionKind::select);
    button.attribute("data-value", option.value);
    button.attribute("role", scope.inMenu ? "menuitemradio" : "radio");
    button.attribute("aria-checked", isOn ? "true" : "false");
    // Only the selected option, or the first one when none is selected, gets tabindex 0; the
    // others get -1, so Tab enters the group once. Menu items get no tabindex.
    if (!scope.inMenu) button.attribute("tabindex", isOn || (!anySelected && i == 0) ? 0 : -1);
    if (!option.symbol.empty()) renderSymbol(context, option.symbol, html);
    auto label = html.open("span");
    label.attribute("class", "ui-text");
    html.text(option.label);
  }
}

}  // namespace

void renderButton(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<ButtonData>(node.data);
  // The first child is taken as the label, so a button is expected to have at least one child.
  const Node& label = node.children.front().node();
  std::string id = context.controlId(scope, path);
  bool enabled = !node.isDisabled;
  if (enabled) {
    // The action is copied into the handler and may be empty; a tap then does nothing but still
    // reports success.
    context.host().addHandler(id, ActionKind::tap, [action = data.action](const std::string&) {
      if (action) action();
      return true;
    });
  }
  auto button = context.openElement(
      html, "button", {"ui-button", roleClass(data.role), scope.inMenu ? " ui-menu-item" : ""});
  button.attribute("type", "button");
  addControl(button, id, ActionKind::tap);
  addAriaLabel(button, iconLabel(node, label));
  // aria-pressed is written only when isAccessibilitySelected is set, so an ordinary button is not
  // announced as a toggle.
  if (node.isAccessibilitySelected) {
    button.attribute("aria-pressed", *node.isAccessibilitySelected ? "true" : "false");
  }
  if (scope.inMenu) button.attribute("role", "menuitem");
  if (!enabled) button.flag("disabled");
  // The label renders with inMenu off, so controls inside a menu item's label are not drawn as
  // menu items themselves.
  Scope inner = scope;
  inner.inMenu = false;
  context.render(node.children.front(), inner, labelPath(path), html);
}

void renderLink(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html) {
  // An address that isWebAddress rejects is never written into href; the label is drawn in an
  // inactive span instead.
  if (!isWebAddress(node.text)) {
    auto inactive = context.openElement(html, "span", {"ui-link ui-link-inactive"});
    context.render(node.children.front(), scope, labelPath(path), html);
    return;
  }
  auto link = context.openElement(html, "a", {"ui-link"});
  // Opens in a new browsing context. rel="noopener noreferrer" keeps the opened page from reaching
  // window.opener and from receiving the referrer.
  link.attribute("href", node.text).attribute("target", "_blank");
  link.attribute("rel", "noopener noreferrer");
  context.render(node.children.front(), scope, labelPath(path), html);
}

void renderToggle(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html) {
  const auto& binding = std::get<ToggleData>(node.data).isOn;
  std::string id = context.controlId(scope, path);
  if (!node.isDisabled) {
    context.host().addHandler(id, ActionKind::toggle, [binding](const std::string& value) {
      // Accepts only the strings "true" and "false". Anything else returns false and leaves the
      // binding as it was.
      if (value != "true" && value != "false") return false;
      binding.set(value == "true");
      return true;
    });
  }
  // The label element wraps both the text and the checkbox, so a click on the text also toggles
  // the checkbox.
  auto toggle = context.openElement(html, "label", {"ui-toggle"});
  {
    auto label = html.open("span");
    label.attribute("class", "ui-toggle-label");
    html.text(node.text);
  }
  auto input = html.open("input");
  input.attribute("type", "checkbox").attribute("role", "switch");
  addControl(input, id, ActionKind::toggle);
  // The checked state reflects the binding as it is at render time.
  if (binding.get()) input.flag("checked");
  if (node.isDisabled) input.flag("disabled");
}

void renderStepper(RenderContext& context, const Node& node, const Scope& scope,
                   const std::string& path, HtmlWriter& html) {
  auto stepper = context.openElement(html, "div", {"ui-stepper"});
  stepper.attribute("role", "group");
  addAriaLabel(stepper, node.text);
  {
    auto label = html.open("span");
    label.attribute("class", "ui-stepper-label");
    html.text(node.text);
  }
  auto buttons = html.open("span");
  buttons.attribute("class", "ui-stepper-buttons");
  const int step = std::get<StepperData>(node.data).step;
  // Draws decrement, then increment. Each button gets its enabled state and target value from
  // stepAction.
  for (int delta : {-step, step}) {
    const bool isDecrement = delta < 0;
    std::string id = context.controlId(scope, path + (isDecrement ? ".decrement" : ".increment"));
    renderStepButton(context, id, isDecrement ? StepDirection::decrement : StepDirection::increment,
                     stepAction(node, delta), html);
  }
}

void renderActionStepper(RenderContext& context, const Node& node, const Scope& scope,
                         const std::string& path, HtmlWriter& html) {
  const auto& actions = std::get<StepperActions>(node.data);
  auto stepper = context.openElement(html, "div", {"ui-stepper ui-stepper-unlabelled"});
  stepper.attribute("role", "group");
  // When accessibilityLabel is set, the group's name comes from the node's own attributes, so
  // node.text names the group only when no label is set.
  if (!node.text.empty() && !node.accessibilityLabel) stepper.attribute("aria-label", node.text);
  auto buttons = html.open("span");
  buttons.attribute("class", "ui-stepper-buttons");
  std::string decrementId = context.controlId(scope, path + ".decrement");
  // A disabled node passes empty actions, which draws both buttons disabled and registers no
  // handlers.
  renderStepButton(context, decrementId, StepDirection::decrement,
                   node.isDisabled ? nullptr : actions.onDecrement, html);
  std::string incrementId = context.controlId(scope, path + ".increment");
  renderStepButton(context, incrementId, StepDirection::increment,
                   node.isDisabled ? nullptr : actions.onIncrement, html);
}

void renderPicker(RenderContext& context, const Node& node, const Scope& scope,
                  const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<PickerData>(node.data);
  // Only a menu-style picker outside a menu becomes a select; every other case draws its options
  // as buttons.
  if (scope.inMenu || data.style != PickerStyle::menu) {
    renderPickerOptions(context, node, scope, path, html);
    return;
  }
  std::string id = context.controlId(scope, path);
  // The select uses a single id for the whole control, unlike the per-option ids of
  // renderPickerOptions.
  if (!node.isDisabled) context.host().addHandler(id, ActionKind::select, optionChooser(data));
  auto picker = context.openElement(html, "label", {"ui-picker"});
  {
    auto title = html.open("span");
    title.attribute("class", "ui-picker-title");
    html.text(node.text);
  }
  auto select = html.open("select");
  addControl(select, id, ActionKind::select);
  if (node.isDisabled) select.flag("disabled");
  const std::string selected = data.selection.get();
  for (const auto& option : data.options) {
    auto element = html.open("option");
    element.attribute("value", option.value);
    // Marks the option that matches the bound selection; if none matches, no option is marked.
    if (option.value == selected) element.flag("selected");
    html.text(option.label);
  }
}

void renderMenu(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html) {
  // Child 0 is the menu's visible label; the remaining children are its items.
  const Node& label = node.children.front().node();
  auto menu = context.openElement(html, "details", {"ui-menu"});
  {
    auto summary = html.open("summary");
    summary.attribute("class", "ui-menu-label");
    // The page keeps aria-expanded true while the menu is open.
    summary.attribute("aria-haspopup", "menu").attribute("aria-expanded", "false");
    addAriaLabel(summary, iconLabel(node, label));
    context.render(node.children.front(), scope, labelPath(path), html);
  }
  auto items = html.open("div");
  items.attribute("class", "ui-menu-items").attribute("role", "menu");
  // Items render with inMenu on, which turns buttons and pickers inside them into menu items.
  Scope inner = scope;
  inner.inMenu = true;
  // Items start at child 1 but are numbered from 0 in their paths, so child 1 is path + ".item0".
  for (std::size_t i = 1; i < node.children.size(); ++i) {
    context.render(node.children[i], inner, path + ".item" + std::to_string(i - 1), html);
  }
}

void renderPhotosPicker(RenderContext& context, const Node& node, const Scope& scope,
                        const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<PhotosPickerData>(node.data);
  const Node& label = node.children.front().node();
  std::string id = context.controlId(scope, path);
  const bool enabled = !node.isDisabled;
  if (enabled) {
    context.host().addUploadHandler(
        id, [onPicked = data.onPicked, most = data.maxSelection](std::vector<PickedFile> files) {
          // A maximum of 0 means no limit. Otherwise only the first files up to the maximum are
          // kept: with a limit of 3 and 5 files, the fourth and fifth are dropped before onPicked.
          if (most > 0 && files.size() > most)
            files.erase(files.begin() + std::ptrdiff_t(most), files.end());
          if (onPicked) onPicked(std::move(files));
        });
  }
  auto picker = context.openElement(html, "div", {"ui-photos-picker ui-drop-zone"});
  picker.attribute("data-upload", id).attribute("data-upload-kind", "photo");
  if (data.maxSelection > 0) picker.attribute("data-max-files", data.maxSelection);
  {
    auto button = html.open("button");
    button.attribute("type", "button").attribute("class", "ui-button ui-photos-picker-button");
    button.flag("data-upload-open");
    // The name is left off when non-empty text in the label already names the button.
    if (std::string name = photosPickerLabel(node, label); !name.empty()) {
      button.attribute("aria-label", name);
    }
    if (!enabled) button.flag("disabled");
    context.render(node.children.front(), scope, labelPath(path), html);
  }
  auto input = html.open("input");
  input.attribute("type", "file").attribute("class", "ui-file-input");
  // The file input is hidden and out of the tab order; the button marked data-upload-open is the
  // visible control.
  input.attribute("accept", "image/*").attribute("tabindex", "-1").flag("hidden");
  // Only a limit of exactly 1 leaves out multiple; 0 (no limit) and larger limits allow several
  // files.
  if (data.maxSelection != 1) input.flag("multiple");
}

}  // namespace platform::ui::render
