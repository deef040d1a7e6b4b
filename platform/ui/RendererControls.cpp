// The renderer's controls, lists and grids: each control becomes the HTML element made for it
// and registers its handler under its control id.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/HtmlText.h"
#include "platform/ui/KnownSymbol.h"
#include "platform/ui/Renderer.h"

namespace platform::ui {
namespace {

// A label's path is its control's path plus ".label"; at the root's empty path it is just "label",
// so no path begins with a dot.
std::string labelPath(const std::string& path) { return path.empty() ? "label" : path + ".label"; }

void addAriaLabel(HtmlWriter::Element& element, std::string_view label) {
  if (!label.empty()) element.attribute("aria-label", label);
}

// Depth first, true as soon as the node or any descendant is a text node with non-empty text.
bool anyTextIn(const Node& node) {
  if (node.kind == NodeKind::text && !node.text.empty()) return true;
  return std::any_of(node.children.begin(), node.children.end(),
                     [](const View& child) { return anyTextIn(child.node()); });
}

// Depth first, the name of the first symbol node found; an empty name from a child lets the search
// go on to later siblings, and finding none yields an empty string.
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
  // Names in the table of known symbols win; only unknown symbols are split into words.
  if (const KnownSymbol* known = findKnownSymbol(symbol)) return std::string(known->accessibleName);
  std::string words;
  std::size_t start = 0;
  // start runs up to size() inclusive and end is clamped to size() when no dot is left, so the
  // piece after the last dot is still read: "heart.fill" reads "heart" (end 5), skips "fill" (end
  // 10), then start 11 ends the loop. Empty pieces from doubled or trailing dots are dropped.
  while (start <= symbol.size()) {
    auto end = std::min(symbol.find('.', start), symbol.size());
    auto word = symbol.substr(start, end - start);
    if (!word.empty() && word != "fill" && word != "circle" && word != "square") {
      words += words.empty() ? "" : " ";
      words += word;
    }
    start = end + 1;
  }
  // Only an ASCII lowercase first letter is raised to capital; any other first byte is left as it
  // is.
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = char(words[0] - 'a' + 'A');
  return words;
}

// The accessible name of a control whose label shows only symbols.
std::string iconLabel(const Node& control, const Node& label) {
  // An explicit accessibility label on the control, then on its label, is used first; a label that
  // shows any text already names the control, so the result is empty and no aria-label is written;
  // otherwise the first symbol's readable name is used.
  if (control.accessibilityLabel) return *control.accessibilityLabel;
  if (label.accessibilityLabel) return *label.accessibilityLabel;
  if (anyTextIn(label)) return {};
  std::string symbol = firstSymbolIn(label);
  return symbol.empty() ? std::string() : readableName(symbol);
}

// Each class begins with a space so it can follow "ui-button" in the same class attribute; the
// last return covers a role value outside the listed ones.
std::string_view roleClass(ButtonRole role) {
  switch (role) {
    case ButtonRole::none:
      return "";
    case ButtonRole::cancel:
      return " ui-role-cancel";
    case ButtonRole::destructive:
      return " ui-role-destructive";
  }
  return "";
}

// Every child of a list except a section counts as a row, so a run of such children is drawn as
// one unnamed section.
bool isRow(const Node& node) { return node.kind != NodeKind::section; }

// A row made on demand is known by its identity, else by its place among the made rows.
std::string lazyRowStep(const LazyRows& rows, const Node& row, std::size_t holderIndex,
                        std::size_t index) {
  // The LazyRows identity function comes first, then the row's own identity, both prefixed with
  // "#" so they cannot collide with numeric steps; otherwise the step is holder index and row
  // index, e.g. holder child 1, made row 4 gives "1.4".
  if (rows.identity) return "#" + rows.identity(index);
  if (row.identity) return "#" + *row.identity;
  return std::to_string(holderIndex) + "." + std::to_string(index);
}

// The plain style and any value outside the listed ones both fall through to ui-list-plain.
std::string_view listStyleClass(const ListData& data) {
  switch (data.style) {
    case ListStyle::insetGrouped:
      return "ui-list-inset-grouped";
    case ListStyle::grouped:
      return "ui-list-grouped";
    case ListStyle::sidebar:
      return "ui-list-sidebar";
    case ListStyle::plain:
      break;
  }
  return "ui-list-plain";
}

// Only the first column's kind and bounds shape the template: an adaptive column repeats with
// auto-fill, any other kind repeats once per column, so two columns give repeat(2,...). An
// infinite maximum becomes 1fr, and the gap is 8px when no spacing is set.
std::string gridStyle(const GridData& data) {
  std::string style;
  if (!data.columns.empty()) {
    const GridItem& column = data.columns.front();
    std::string maximum = std::isfinite(column.maximum) ? cssNumber(column.maximum) + "px" : "1fr";
    std::string repeat =
        column.kind == GridItem::Kind::adaptive ? "auto-fill" : std::to_string(data.columns.size());
    style += "grid-template-columns:repeat(" + repeat + ",minmax(" + cssNumber(column.minimum) +
             "px," + maximum + "));";
  }
  style += "gap:" + cssNumber(data.spacing.value_or(8)) + "px;";
  return style;
}

// Sets the picker's selection to a value the page sends, if it is one of the options.
std::function<bool(const std::string&)> optionChooser(const PickerData& data) {
  // The binding and options are copied into the handler, so a value is checked against the options
  // of the frame that drew it; an unknown value leaves the selection unchanged and returns false,
  // which marks it malformed.
  return [binding = data.selection, options = data.options](const std::string& value) {
    bool known = std::any_of(options.begin(), options.end(),
                             [&](const PickerOption& o) { return o.value == value; });
    if (known) binding.set(value);
    return known;
  };
}

// A child with an identity is known by "#identity", so its path holds when siblings are inserted
// before it; otherwise its index among its siblings is used.
std::string childStep(const Node& child, std::size_t index) {
  return child.identity ? "#" + *child.identity : std::to_string(index);
}

}  // namespace

void Renderer::renderButton(const Node& node, const Scope& scope, const std::string& path,
                            HtmlWriter& html) {
  // The button's label is its first child, so a button node needs at least one child.
  const auto& data = std::get<ButtonData>(node.data);
  const Node& label = node.children.front().node();
  std::string id = controlId(scope, path);
  bool enabled = !node.isDisabled;
  // A disabled button registers no handler; only the element, flagged disabled, is drawn.
  if (enabled) {
    // The action is copied into the handler; a null action is allowed, and the tap still counts as
    // well formed.
    host_.addHandler(id, ActionKind::tap, [action = data.action](const std::string&) {
      if (action) action();
      return true;
    });
  }
  auto button = openElement(
      html, "button", {"ui-button", roleClass(data.role), scope.inMenu ? " ui-menu-item" : ""});
  button.attribute("type", "button");
  addControl(button, id, ActionKind::tap);
  addAriaLabel(button, iconLabel(node, label));
  if (node.isAccessibilitySelected) {
    button.attribute("aria-pressed", *node.isAccessibilitySelected ? "true" : "false");
  }
  if (scope.inMenu) button.attribute("role", "menuitem");
  if (!enabled) button.flag("disabled");
  // The label is drawn with inMenu cleared, so buttons or pickers inside it do not take menu roles
  // meant for the menu's own items.
  Scope inner = scope;
  inner.inMenu = false;
  render(node.children.front(), inner, labelPath(path), html);
}

void Renderer::renderLink(const Node& node, const Scope& scope, const std::string& path,
                          HtmlWriter& html) {
  // Only text that isWebAddress accepts becomes an anchor; any other text draws the label in an
  // inactive span with no href.
  if (!isWebAddress(node.text)) {
    auto inactive = openElement(html, "span", {"ui-link ui-link-inactive"});
    render(node.children.front(), scope, labelPath(path), html);
    return;
  }
  auto link = openElement(html, "a", {"ui-link"});
  link.attribute("href", node.text).attribute("target", "_blank");
  // A new tab with noopener noreferrer gives the opened page no handle back to this page and no
  // referrer.
  link.attribute("rel", "noopener noreferrer");
  render(node.children.front(), scope, labelPath(path), html);
}

void Renderer::renderToggle(const Node& node, const Scope& scope, const std::string& path,
                            HtmlWriter& html) {
  const auto& binding = std::get<ToggleData>(node.data).isOn;
  std::string id = controlId(scope, path);
  if (!node.isDisabled) {
    host_.addHandler(id, ActionKind::toggle, [binding](const std::string& value) {
      // Only the exact strings "true" and "false" are accepted; anything else returns false as
      // malformed and leaves the binding unchanged.
      if (value != "true" && value != "false") return false;
      binding.set(value == "true");
      return true;
    });
  }
  // The label element stays open around both the visible text and the checkbox, so the text names
  // the switch and a click on it toggles it.
  auto toggle = openElement(html, "label", {"ui-toggle"});
  {
    auto label = html.open("span");
    label.attribute("class", "ui-toggle-label");
    html.text(node.text);
  }
  auto input = html.open("input");
  input.attribute("type", "checkbox").attribute("role", "switch");
  addControl(input, id, ActionKind::toggle);
  if (binding.get()) input.flag("checked");
  if (node.isDisabled) input.flag("disabled");
}

void Renderer::renderTextInput(const Node& node, const Scope& scope, const std::string& path,
                               HtmlWriter& html) {
  const auto& binding = std::get<TextData>(node.data).text;
  const bool isEditor = node.kind == NodeKind::textEditor;
  // A growing field is a text area of one row that the page lets grow with its lines.
  const bool isArea = isEditor || node.kind == NodeKind::growingTextField;
  // Editors get the editor limit; plain and growing fields share the field limit, which also
  // becomes maxlength.
  const TextLimit limit = isEditor ? TextLimit::editor() : TextLimit::field();
  std::string id = controlId(scope, path);
  if (!node.isDisabled) addTextHandler(id, binding, limit);
  auto input = isEditor ? openElement(html, "textarea", {"ui-text-editor"})
               : isArea ? openElement(html, "textarea", {"ui-text-field ui-text-field-growing"})
                        : openElement(html, "input", {"ui-text-field"});
  if (!isArea) input.attribute("type", "text");
  if (isArea && !isEditor) input.attribute("rows", 1);
  addControl(input, id, ActionKind::text);
  // dir="auto" sets each text's direction by its own first letter and isolates it, so a
  // right-to-left override inside it cannot reorder the text around it.
  input.attribute("dir", "auto").attribute("maxlength", limit.characters);
  if (node.isDisabled) input.flag("disabled");
  // An editor's text is its textarea content and it gets no placeholder or aria-label; growing
  // fields also carry their text as content, while single-line fields use the value attribute.
  if (isEditor) {
    html.text(binding.get());
    return;
  }
  if (!isArea) input.attribute("value", binding.get());
  input.attribute("placeholder", node.text);
  addAriaLabel(input, node.text);
  if (isArea) html.text(binding.get());
}

void Renderer::addTextHandler(const std::string& id, const Binding<std::string>& binding,
                              TextLimit limit) {
  host_.addHandler(id, ActionKind::text, [binding, limit](const std::string& value) {
    // Overlong input is cut to the limit rather than refused, so a text value is never reported
    // malformed.
    binding.set(limit.cut(value));
    return true;
  });
}

void Renderer::renderStepper(const Node& node, const Scope& scope, const std::string& path,
                             HtmlWriter& html) {
  const auto& data = std::get<StepperData>(node.data);
  auto stepper = openElement(html, "div", {"ui-stepper"});
  stepper.attribute("role", "group");
  addAriaLabel(stepper, node.text);
  {
    auto label = html.open("span");
    label.attribute("class", "ui-stepper-label");
    html.text(node.text);
  }
  auto buttons = html.open("span");
  buttons.attribute("class", "ui-stepper-buttons");
  // The decrement button comes first; both buttons share the stepper's path, told apart by the
  // ".decrement" and ".increment" suffixes.
  renderStepButton(node, scope, path, -data.step, html);
  renderStepButton(node, scope, path, data.step, html);
}

void Renderer::renderStepButton(const Node& node, const Scope& scope, const std::string& path,
                                int delta, HtmlWriter& html) {
  const auto& data = std::get<StepperData>(node.data);
  const bool isDecrement = delta < 0;
  int value = data.value.get();
  // A step button is enabled only when the stepper is enabled and the value is not already at the
  // bound it moves toward: with value 0, minimum 0 and maximum 10, decrement is disabled and
  // increment enabled.
  bool enabled = !node.isDisabled && (isDecrement ? value > data.minimum : value < data.maximum);
  std::string id = controlId(scope, path + (isDecrement ? ".decrement" : ".increment"));
  if (enabled) {
    // The target value is fixed when the frame is drawn and clamped to the range: value 9, step 3,
    // maximum 10 makes the increment set 10, not 12.
    int next = std::clamp(value + delta, data.minimum, data.maximum);
    host_.addHandler(id, ActionKind::tap, [binding = data.value, next](const std::string&) {
      binding.set(next);
      return true;
    });
  }
  auto button = html.open("button");
  button.attribute("type", "button").attribute("class", "ui-button ui-stepper-button");
  addControl(button, id, ActionKind::tap);
  button.attribute("aria-label", isDecrement ? "Decrement" : "Increment");
  if (!enabled) button.flag("disabled");
  html.text(isDecrement ? "\xE2\x88\x92" : "+");  // a minus sign, not a hyphen
}

void Renderer::renderPicker(const Node& node, const Scope& scope, const std::string& path,
                            HtmlWriter& html) {
  const auto& data = std::get<PickerData>(node.data);
  // Inside a menu, or in any style but menu, the options are drawn as buttons; only a menu-style
  // picker outside a menu becomes a select element.
  if (scope.inMenu || data.style != PickerStyle::menu) {
    renderPickerOptions(node, scope, path, html);
    return;
  }
  std::string id = controlId(scope, path);
  if (!node.isDisabled) host_.addHandler(id, ActionKind::select, optionChooser(data));
  auto picker = openElement(html, "label", {"ui-picker"});
  {
    auto title = html.open("span");
    title.attribute("class", "ui-picker-title");
    html.text(node.text);
  }
  auto select = html.open("select");
  addControl(select, id, ActionKind::select);
  if (node.isDisabled) select.flag("disabled");
  // The selection is read once; the option whose value matches it is flagged selected, and if none
  // matches no option is flagged.
  const std::string selected = data.selection.get();
  for (const auto& option : data.options) {
    auto element = html.open("option");
    element.attribute("value", option.value);
    if (option.value == selected) element.flag("selected");
    html.text(option.label);
  }
}

void Renderer::renderPickerOptions(const Node& node, const Scope& scope, const std::string& path,
                                   HtmlWriter& html) {
  const auto& data = std::get<PickerData>(node.data);
  bool segmented = !scope.inMenu && data.style == PickerStyle::segmented;
  auto picker = openElement(
      html, "div", {segmented ? "ui-picker ui-picker-segmented" : "ui-picker ui-picker-inline"});
  // Outside a menu the options are one radio group: Tab reaches the chosen one, arrows move.
  picker.attribute("role", scope.inMenu ? "group" : "radiogroup");
  addAriaLabel(picker, node.text);
  if (scope.inMenu && !node.text.empty()) {
    auto title = html.open("span");
    title.attribute("class", "ui-menu-title");
    html.text(node.text);
  }
  const std::string selected = data.selection.get();
  // One chooser serves every option button; each button's id is the picker's path plus the
  // option's index, and the value sent is checked against all options.
  auto choose = optionChooser(data);
  // When the selection matches no option, the first option takes tabindex 0 so the radio group can
  // still be reached by Tab: options a, b, c with selection "x" give a 0 and b, c -1.
  const bool anySelected = std::any_of(data.options.begin(), data.options.end(),
                                       [&](const PickerOption& o) { return o.value == selected; });
  for (std::size_t i = 0; i < data.options.size(); ++i) {
    const PickerOption& option = data.options[i];
    std::string id = controlId(scope, path + "." + std::to_string(i));
    if (!node.isDisabled) host_.addHandler(id, ActionKind::select, choose);
    bool isOn = option.value == selected;
    auto button = html.open("button");
    button.attribute("type", "button");
    button.attribute("class", {"ui-button ui-picker-option", isOn ? " ui-selected" : ""});
    addControl(button, id, ActionKind::select);
    button.attribute("data-value", option.value);
    button.attribute("role", scope.inMenu ? "menuitemradio" : "radio");
    button.attribute("aria-checked", isOn ? "true" : "false");
    if (!scope.inMenu) button.attribute("tabindex", isOn || (!anySelected && i == 0) ? 0 : -1);
    if (!option.symbol.empty()) renderSymbol(option.symbol, html);
    auto label = html.open("span");
    label.attribute("class", "ui-text");
    html.text(option.label);
  }
}

void Renderer::renderMenu(const Node& node, const Scope& scope, const std::string& path,
                          HtmlWriter& html) {
  // Child 0 is the menu's label, drawn inside summary; children from 1 on are its items, their
  // paths shifted down by one, so children[3] gets ".item2".
  const Node& label = node.children.front().node();
  auto menu = openElement(html, "details", {"ui-menu"});
  {
    auto summary = html.open("summary");
    summary.attribute("class", "ui-menu-label");
    // The page keeps aria-expanded true while the menu is open.
    summary.attribute("aria-haspopup", "menu").attribute("aria-expanded", "false");
    addAriaLabel(summary, iconLabel(node, label));
    render(node.children.front(), scope, labelPath(path), html);
  }
  auto items = html.open("div");
  items.attribute("class", "ui-menu-items").attribute("role", "menu");
  Scope inner = scope;
  // Items are drawn with inMenu set, so buttons take the menuitem role and pickers draw their
  // options as menuitemradio buttons.
  inner.inMenu = true;
  for (std::size_t i = 1; i < node.children.size(); ++i) {
    render(node.children[i], inner, path + ".item" + std::to_string(i - 1), html);
  }
}

// The address text is shown in every case; the open button appears only for an address that
// isWebAddress accepts.
void Renderer::renderWebPage(const Node& node, HtmlWriter& html) {
  auto page = openElement(html, "div", {"ui-web-page"});
  {
    auto address = html.open("p");
    address.attribute("class", "ui-web-address");
    html.text(node.text);
  }
  if (!isWebAddress(node.text)) return;
  auto open = html.open("a");
  open.attribute("class", "ui-button ui-web-open").attribute("href", node.text);
  open.attribute("target", "_blank").attribute("rel", "noopener noreferrer");
  html.text("Open in Browser");
}

void Renderer::renderIsolatedDocument(const Node& node, HtmlWriter& html) {
  auto frame = html.open("iframe");
  // An empty sandbox list: no script, no forms, no navigation, no popups, an opaque origin.
  frame.attribute("sandbox", "").attribute("class", "ui-isolated-document");
  // With no accessibility label the title is empty; tabindex -1 keeps the frame out of the Tab
  // order, and the document itself travels as the srcdoc attribute.
  frame.attribute("title", node.accessibilityLabel.value_or(""));
  frame.attribute("tabindex", "-1").attribute("srcdoc", node.text);
}

// --- Lists and grids -----------------------------------------------------------------------

void Renderer::renderList(const Node& node, const Scope& scope, const std::string& path,
                          HtmlWriter& html) {
  const auto& data = std::get<ListData>(node.data);
  // The list's control id is also its key for the host's row limit and for the sentinel that asks
  // for more rows.
  std::string listId = controlId(scope, path);
  RowBudget budget{.limit = host_.rowLimit(listId)};
  auto list = openElement(html, "div",
                          {data.isForm ? "ui-list ui-form " : "ui-list ", listStyleClass(data)});
  const auto& items = node.children;
  std::size_t i = 0;
  // Sections and runs of rows are drawn in child order until the budget runs out; children after
  // that are skipped and a sentinel follows. Children row, row, section, row give an unnamed
  // section of two rows, the named section, then an unnamed section of one row.
  while (i < items.size() && !budget.isExhausted) {
    if (!isRow(items[i].node())) {
      const Node& section = items[i].node();
      renderListSection(section, scope, path + "." + childStep(section, i), budget, html);
      ++i;
      continue;
    }
    // Rows outside any section share one unnamed section.
    std::size_t end = i;
    while (end < items.size() && isRow(items[end].node())) ++end;
    {
      auto section = html.open("section");
      section.attribute("class", "ui-section");
      // Rows in an unnamed section keep their index within the list as their step, so the list's
      // second child is at path plus ".1".
      renderListRows(node, i, end, scope, path, budget, html);
    }
    i = end;
  }
  if (budget.isExhausted) renderMoreSentinel(listId, html);
}

void Renderer::renderListSection(const Node& section, const Scope& scope, const std::string& path,
                                 RowBudget& budget, HtmlWriter& html) {
  const auto& data = std::get<SectionData>(section.data);
  collectChrome(section, scope, path);
  auto element = html.open("section");
  element.attribute("class", "ui-section");
  if (!data.header.empty()) {
    auto header = html.open("h2");
    header.attribute("class", "ui-section-header").attribute("dir", "auto");
    html.text(data.header);
  }
  renderListRows(section, 0, section.children.size(), scope, path, budget, html);
  // The footer is left out once the budget has run out, so it never appears above rows not yet
  // drawn.
  if (!data.footer.empty() && !budget.isExhausted) {
    auto footer = html.open("p");
    footer.attribute("class", "ui-section-footer");
    html.text(data.footer);
  }
}

void Renderer::renderListRows(const Node& holder, std::size_t from, std::size_t to,
                              const Scope& scope, const std::string& holderPath, RowBudget& budget,
                              HtmlWriter& html) {
  auto rows = html.open("ul");
  rows.attribute("role", "list").attribute("class", "ui-rows");
  // An empty holder path gives an empty prefix, so row paths never begin with a dot.
  const std::string prefix = holderPath.empty() ? "" : holderPath + ".";
  // Rows past the budget are neither drawn nor, when made on demand, made at all.
  for (std::size_t i = from; i < to && !budget.isExhausted; ++i) {
    const Node& item = holder.children[i].node();
    // A rows child becomes editable only while the scope is editing and it has onDelete or onMove;
    // otherwise its rows are made on demand. A plain row is drawn only when budget.take() allows
    // it.
    if (item.kind == NodeKind::rows && scope.isEditing && (item.onDelete || item.onMove)) {
      renderEditableRows(item, i, scope, prefix, budget, html);
    } else if (item.kind == NodeKind::rows) {
      renderLazyListRows(std::get<LazyRows>(item.data), i, scope, prefix, budget, html);
    } else if (budget.take()) {
      renderListRow(holder.children[i], scope, prefix + childStep(item, i), html);
    }
  }
}

void Renderer::renderLazyListRows(const LazyRows& rows, std::size_t holderIndex, const Scope& scope,
                                  const std::string& prefix, RowBudget& budget, HtmlWriter& html) {
  // The budget is asked before each row is built, so a row past it is never built; a null build
  // still draws one empty row per count.
  for (std::size_t j = 0; j < rows.count && budget.take(); ++j) {
    View row = rows.build ? rows.build(j) : View();
    renderListRow(row, scope, prefix + lazyRowStep(rows, row.node(), holderIndex, j), html);
  }
}

void Renderer::renderListRow(const View& row, const Scope& scope, const std::string& rowPath,
                             HtmlWriter& html) {
  auto element = html.open("li");
  element.attribute("class", "ui-row");
  render(row, scope, rowPath, html);
}

void Renderer::renderMoreSentinel(const std::string& id, HtmlWriter& html) {
  // The sentinel's handler raises this id's row limit so the next frame draws another batch; the
  // host is captured by pointer, so it must outlive the handler.
  host_.addHandler(id, ActionKind::more, [host = &host_, id](const std::string&) {
    host->raiseRowLimit(id);
    return true;
  });
  auto sentinel = html.open("div");
  sentinel.attribute("class", "ui-sentinel");
  addControl(sentinel, id, ActionKind::more);
  // The sentinel carries no content, so it is hidden from assistive technology.
  sentinel.attribute("aria-hidden", "true");
}

void Renderer::renderRows(const Node& node, const Scope& scope, const std::string& path,
                          HtmlWriter& html) {
  const auto& rows = std::get<LazyRows>(node.data);
  auto group = openElement(html, "div", {"ui-group"});
  const std::string prefix = path.empty() ? "" : path + ".";
  // Rows outside a list have no budget: every row is built and drawn, and a null build draws none;
  // holder index 0 is used for steps without an identity.
  for (std::size_t j = 0; j < rows.count && rows.build; ++j) {
    View row = rows.build(j);
    render(row, scope, prefix + lazyRowStep(rows, row.node(), 0, j), html);
  }
}

void Renderer::renderGrid(const Node& node, const Scope& scope, const std::string& path,
                          HtmlWriter& html) {
  const auto& data = std::get<GridData>(node.data);
  std::string gridId = controlId(scope, path);
  RowBudget budget{.limit = host_.rowLimit(gridId)};
  auto grid = openElement(html, "div", {"ui-grid"}, gridStyle(data));
  // Each plain child takes one unit of budget; a rows child expands into cells, each taking one,
  // e.g. its fourth cell at child 2 is at path plus ".2.3" when it has no identity.
  for (std::size_t i = 0; i < node.children.size() && !budget.isExhausted; ++i) {
    const View& item = node.children[i];
    if (item.node().kind != NodeKind::rows) {
      if (budget.take()) renderGridCell(item, scope, path + "." + childStep(item.node(), i), html);
      continue;
    }
    // Cells made on demand: past the budget they are neither made nor drawn.
    const auto& cells = std::get<LazyRows>(item.node().data);
    for (std::size_t j = 0; j < cells.count && cells.build && budget.take(); ++j) {
      View cell = cells.build(j);
      renderGridCell(cell, scope, path + "." + lazyRowStep(cells, cell.node(), i, j), html);
    }
  }
  if (budget.isExhausted) renderMoreSentinel(gridId, html);
}

void Renderer::renderGridCell(const View& cell, const Scope& scope, const std::string& cellPath,
                              HtmlWriter& html) {
  auto element = html.open("div");
  element.attribute("class", "ui-grid-cell");
  render(cell, scope, cellPath, html);
}

}  // namespace platform::ui
