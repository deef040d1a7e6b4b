// The renderer's controls, lists and grids: each control becomes the HTML element made for it
// and registers its handler under its control id.
#include <algorithm>
#include <cmath>

#include "platform/ui/HtmlText.h"
#include "platform/ui/Renderer.h"

namespace platform::ui {
namespace {

std::string labelPath(const std::string& path) { return path.empty() ? "label" : path + ".label"; }

std::string ariaLabel(const std::string& label) {
  return label.empty() ? "" : " aria-label=\"" + escapeHtml(label) + "\"";
}

bool anyTextIn(const Node& node) {
  if (node.kind == NodeKind::text && !node.text.empty()) return true;
  return std::any_of(node.children.begin(), node.children.end(),
                     [](const View& child) { return anyTextIn(child.node()); });
}

std::string firstSymbolIn(const Node& node) {
  if (node.kind == NodeKind::symbol) return node.text;
  for (const auto& child : node.children) {
    if (auto symbol = firstSymbolIn(child.node()); !symbol.empty()) return symbol;
  }
  return {};
}

std::string readableName(std::string_view symbol);

// The accessible name of a control whose label shows only symbols.
std::string iconLabel(const Node& control, const Node& label) {
  if (control.accessibilityLabel) return *control.accessibilityLabel;
  if (label.accessibilityLabel) return *label.accessibilityLabel;
  if (anyTextIn(label)) return {};
  std::string symbol = firstSymbolIn(label);
  return symbol.empty() ? std::string() : readableName(symbol);
}

std::string readableName(std::string_view symbol) {
  struct Entry {
    std::string_view symbol, label;
  };
  static constexpr Entry kNames[] = {
      {"gearshape", "Settings"},
      {"shuffle", "Shuffle"},
      {"ellipsis.circle", "More"},
      {"ellipsis", "More"},
      {"star", "Favorite"},
      {"star.fill", "Favorite"},
      {"plus", "Add"},
      {"plus.circle.fill", "Add"},
      {"xmark", "Close"},
      {"trash", "Delete"},
      {"pencil", "Edit"},
      {"chevron.backward", "Back"},
      {"binoculars", "Discover"},
      {"photo", "Photo"},
      {"arrow.clockwise", "Refresh"},
      {"arrow.up.forward", "Open"},
      {"checkmark", "Done"},
      {"checkmark.circle.fill", "Selected"},
      {"circle", "Not selected"},
      {"arrow.down.circle", "Download"},
      {"arrow.up.circle", "Upload"},
      {"person", "Person"},
  };
  for (const auto& entry : kNames) {
    if (entry.symbol == symbol) return std::string(entry.label);
  }
  std::string words;
  std::size_t start = 0;
  while (start <= symbol.size()) {
    auto end = std::min(symbol.find('.', start), symbol.size());
    auto word = symbol.substr(start, end - start);
    if (!word.empty() && word != "fill" && word != "circle" && word != "square") {
      words += words.empty() ? "" : " ";
      words += word;
    }
    start = end + 1;
  }
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = char(words[0] - 'a' + 'A');
  return words;
}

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

bool isRow(const Node& node) { return node.kind != NodeKind::section; }

// A row made on demand is known by its identity, else by its place among the made rows.
std::string lazyRowStep(const LazyRows& rows, const Node& row, std::size_t holderIndex,
                        std::size_t index) {
  if (rows.identity) return "#" + rows.identity(index);
  if (row.identity) return "#" + *row.identity;
  return std::to_string(holderIndex) + "." + std::to_string(index);
}

}  // namespace

void Renderer::renderButton(const Node& node, const Scope& scope, const std::string& path,
                            std::string& out) {
  const auto& data = std::get<ButtonData>(node.data);
  const Node& label = node.children.front().node();
  std::string id = controlId(scope, path);
  bool enabled = !node.isDisabled;
  if (enabled) {
    auto action = data.action;
    host_.addHandler(id, ActionKind::tap, [action](const std::string&) {
      if (action) action();
      return true;
    });
  }
  std::string base = "ui-button";
  base += roleClass(data.role);
  if (scope.inMenu) base += " ui-menu-item";
  openTag(out, "button", base);
  out += " type=\"button\"" + controlAttributes(id, ActionKind::tap) +
         ariaLabel(iconLabel(node, label));
  if (scope.inMenu) out += " role=\"menuitem\"";
  if (!enabled) out += " disabled=\"\"";
  out += '>';
  Scope inner = scope;
  inner.inMenu = false;
  render(node.children.front(), inner, labelPath(path), out);
  out += "</button>";
}

void Renderer::renderLink(const Node& node, const Scope& scope, const std::string& path,
                          std::string& out) {
  if (!isWebAddress(node.text)) {
    openTag(out, "span", "ui-link ui-link-inactive");
    out += '>';
    render(node.children.front(), scope, labelPath(path), out);
    out += "</span>";
    return;
  }
  openTag(out, "a", "ui-link");
  out += " href=\"" + escapeHtml(node.text) + "\" target=\"_blank\" rel=\"noopener noreferrer\">";
  render(node.children.front(), scope, labelPath(path), out);
  out += "</a>";
}

void Renderer::renderToggle(const Node& node, const Scope& scope, const std::string& path,
                            std::string& out) {
  const auto& binding = std::get<ToggleData>(node.data).isOn;
  std::string id = controlId(scope, path);
  if (!node.isDisabled) {
    host_.addHandler(id, ActionKind::toggle, [binding](const std::string& value) {
      if (value != "true" && value != "false") return false;
      binding.set(value == "true");
      return true;
    });
  }
  openTag(out, "label", "ui-toggle");
  out += "><span class=\"ui-toggle-label\">" + escapeHtml(node.text) +
         "</span><input type=\"checkbox\" role=\"switch\"" +
         controlAttributes(id, ActionKind::toggle);
  if (binding.get()) out += " checked=\"\"";
  if (node.isDisabled) out += " disabled=\"\"";
  out += "/></label>";
}

void Renderer::renderTextInput(const Node& node, const Scope& scope, const std::string& path,
                               std::string& out) {
  const auto& binding = std::get<TextData>(node.data).text;
  const bool isEditor = node.kind == NodeKind::textEditor;
  const TextLimit limit = isEditor ? TextLimit::editor() : TextLimit::field();
  std::string id = controlId(scope, path);
  if (!node.isDisabled) addTextHandler(id, binding, limit);
  // dir="auto" sets each text's direction by its own first letter and isolates it, so a
  // right-to-left override inside it cannot reorder the text around it.
  std::string attributes = controlAttributes(id, ActionKind::text) + " dir=\"auto\" maxlength=\"" +
                           std::to_string(limit.characters) + "\"" +
                           (node.isDisabled ? " disabled=\"\"" : "");
  if (isEditor) {
    openTag(out, "textarea", "ui-text-editor");
    // HTML drops one line break right after <textarea>; this one keeps a leading one of the text.
    out += attributes + ">\n" + escapeHtml(binding.get()) + "</textarea>";
    return;
  }
  openTag(out, "input", "ui-text-field");
  out += " type=\"text\"" + attributes + " value=\"" + escapeHtml(binding.get()) +
         "\" placeholder=\"" + escapeHtml(node.text) + "\"" + ariaLabel(node.text) + "/>";
}

void Renderer::addTextHandler(const std::string& id, const Binding<std::string>& binding,
                              TextLimit limit) {
  host_.addHandler(id, ActionKind::text, [binding, limit](const std::string& value) {
    binding.set(limit.cut(value));
    return true;
  });
}

void Renderer::renderStepper(const Node& node, const Scope& scope, const std::string& path,
                             std::string& out) {
  const auto& data = std::get<StepperData>(node.data);
  int value = data.value.get();
  openTag(out, "div", "ui-stepper");
  out += " role=\"group\"" + ariaLabel(node.text) + "><span class=\"ui-stepper-label\">" +
         escapeHtml(node.text) + "</span><span class=\"ui-stepper-buttons\">";
  auto stepButton = [&](std::string_view name, int delta, bool enabled, std::string_view text) {
    std::string id = controlId(scope, path + "." + std::string(name));
    if (enabled && !node.isDisabled) {
      auto binding = data.value;
      int next = std::clamp(value + delta, data.minimum, data.maximum);
      host_.addHandler(id, ActionKind::tap, [binding, next](const std::string&) {
        binding.set(next);
        return true;
      });
    }
    out += "<button type=\"button\" class=\"ui-button ui-stepper-button\"" +
           controlAttributes(id, ActionKind::tap) + " aria-label=\"" +
           std::string(name == "decrement" ? "Decrement" : "Increment") + "\"";
    if (!enabled || node.isDisabled) out += " disabled=\"\"";
    out += ">" + std::string(text) + "</button>";
  };
  stepButton("decrement", -data.step, value > data.minimum, "\xE2\x88\x92");
  stepButton("increment", data.step, value < data.maximum, "+");
  out += "</span></div>";
}

void Renderer::renderPicker(const Node& node, const Scope& scope, const std::string& path,
                            std::string& out) {
  const auto& data = std::get<PickerData>(node.data);
  std::string selected = data.selection.get();
  auto binding = data.selection;
  auto options = data.options;
  auto choose = [binding, options](const std::string& value) {
    bool known = std::any_of(options.begin(), options.end(),
                             [&](const PickerOption& o) { return o.value == value; });
    if (known) binding.set(value);
    return known;
  };
  if (scope.inMenu || data.style != PickerStyle::menu) {
    bool segmented = !scope.inMenu && data.style == PickerStyle::segmented;
    openTag(out, "div", segmented ? "ui-picker ui-picker-segmented" : "ui-picker ui-picker-inline");
    out += " role=\"group\"" + ariaLabel(node.text) + ">";
    if (scope.inMenu && !node.text.empty()) {
      out += "<span class=\"ui-menu-title\">" + escapeHtml(node.text) + "</span>";
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
      std::string id = controlId(scope, path + "." + std::to_string(i));
      if (!node.isDisabled) host_.addHandler(id, ActionKind::select, choose);
      bool isOn = options[i].value == selected;
      out += "<button type=\"button\" class=\"ui-button ui-picker-option" +
             std::string(isOn ? " ui-selected" : "") + "\"" +
             controlAttributes(id, ActionKind::select) + " data-value=\"" +
             escapeHtml(options[i].value) + "\" role=\"" +
             (scope.inMenu ? "menuitemradio" : "radio") + "\" aria-checked=\"" +
             (isOn ? "true" : "false") + "\">";
      if (!options[i].symbol.empty()) {
        out += symbolMarkup(options[i].symbol);
      }
      out += "<span class=\"ui-text\">" + escapeHtml(options[i].label) + "</span></button>";
    }
    out += "</div>";
    return;
  }
  std::string id = controlId(scope, path);
  if (!node.isDisabled) host_.addHandler(id, ActionKind::select, choose);
  openTag(out, "label", "ui-picker");
  out += "><span class=\"ui-picker-title\">" + escapeHtml(node.text) + "</span><select" +
         controlAttributes(id, ActionKind::select) + (node.isDisabled ? " disabled=\"\"" : "") +
         ">";
  for (const auto& option : options) {
    out += "<option value=\"" + escapeHtml(option.value) + "\"" +
           (option.value == selected ? " selected=\"\"" : "") + ">" + escapeHtml(option.label) +
           "</option>";
  }
  out += "</select></label>";
}

void Renderer::renderMenu(const Node& node, const Scope& scope, const std::string& path,
                          std::string& out) {
  const Node& label = node.children.front().node();
  openTag(out, "details", "ui-menu");
  out += "><summary class=\"ui-menu-label\"" + ariaLabel(iconLabel(node, label)) + ">";
  render(node.children.front(), scope, labelPath(path), out);
  out += "</summary><div class=\"ui-menu-items\" role=\"menu\">";
  Scope inner = scope;
  inner.inMenu = true;
  for (std::size_t i = 1; i < node.children.size(); ++i) {
    render(node.children[i], inner, path + ".item" + std::to_string(i - 1), out);
  }
  out += "</div></details>";
}

void Renderer::renderWebPage(const Node& node, std::string& out) {
  openTag(out, "div", "ui-web-page");
  out += "><p class=\"ui-web-address\">" + escapeHtml(node.text) + "</p>";
  if (isWebAddress(node.text)) {
    out += "<a class=\"ui-button ui-web-open\" href=\"" + escapeHtml(node.text) +
           "\" target=\"_blank\" rel=\"noopener noreferrer\">Open in Browser</a>";
  }
  out += "</div>";
}

void Renderer::renderList(const Node& node, const Scope& scope, const std::string& path,
                          std::string& out) {
  const auto& data = std::get<ListData>(node.data);
  std::string listId = controlId(scope, path);
  std::size_t limit = host_.rowLimit(listId);
  std::size_t drawn = 0;
  bool truncated = false;
  std::string_view style = data.style == ListStyle::insetGrouped ? "inset-grouped"
                           : data.style == ListStyle::grouped    ? "grouped"
                           : data.style == ListStyle::sidebar    ? "sidebar"
                                                                 : "plain";
  openTag(out, "div",
          std::string(data.isForm ? "ui-list ui-form ui-list-" : "ui-list ui-list-") +
              std::string(style));
  out += '>';

  // Rows past the limit are neither drawn nor, when made on demand, made at all.
  auto drawRow = [&](const View& row, const std::string& rowPath) {
    out += "<li class=\"ui-row\">";
    render(row, scope, rowPath, out);
    out += "</li>";
    ++drawn;
  };
  auto drawRows = [&](const Node& holder, const std::string& holderPath, std::size_t from,
                      std::size_t to) {
    out += "<ul role=\"list\" class=\"ui-rows\">";
    const std::string prefix = holderPath.empty() ? "" : holderPath + ".";
    for (std::size_t i = from; i < to && !truncated; ++i) {
      const Node& item = holder.children[i].node();
      if (item.kind == NodeKind::rows) {
        const auto& lazy = std::get<LazyRows>(item.data);
        for (std::size_t j = 0; j < lazy.count && !truncated; ++j) {
          if (drawn == limit) {
            truncated = true;
            break;
          }
          View row = lazy.build ? lazy.build(j) : View();
          drawRow(row, prefix + lazyRowStep(lazy, row.node(), i, j));
        }
        continue;
      }
      if (drawn == limit) {
        truncated = true;
        break;
      }
      drawRow(holder.children[i],
              prefix + (item.identity ? "#" + *item.identity : std::to_string(i)));
    }
    out += "</ul>";
  };

  std::size_t i = 0;
  const auto& items = node.children;
  while (i < items.size() && !truncated) {
    if (!isRow(items[i].node())) {
      const Node& section = items[i].node();
      const auto& header = std::get<SectionData>(section.data);
      std::string sectionPath =
          path + "." + (section.identity ? "#" + *section.identity : std::to_string(i));
      collectChrome(section, scope, sectionPath);
      out += "<section class=\"ui-section\">";
      if (!header.header.empty()) {
        out +=
            "<h2 class=\"ui-section-header\" dir=\"auto\">" + escapeHtml(header.header) + "</h2>";
      }
      drawRows(section, sectionPath, 0, section.children.size());
      if (!header.footer.empty() && !truncated) {
        out += "<p class=\"ui-section-footer\">" + escapeHtml(header.footer) + "</p>";
      }
      out += "</section>";
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < items.size() && isRow(items[end].node())) ++end;
    out += "<section class=\"ui-section\">";
    drawRows(node, path, i, end);
    out += "</section>";
    i = end;
  }
  if (truncated) {
    host_.addHandler(listId, ActionKind::more, [host = &host_, listId](const std::string&) {
      host->raiseRowLimit(listId);
      return true;
    });
    out += "<div class=\"ui-sentinel\"" + controlAttributes(listId, ActionKind::more) +
           " aria-hidden=\"true\"></div>";
  }
  out += "</div>";
}

void Renderer::renderRows(const Node& node, const Scope& scope, const std::string& path,
                          std::string& out) {
  const auto& rows = std::get<LazyRows>(node.data);
  openTag(out, "div", "ui-group");
  out += '>';
  const std::string prefix = path.empty() ? "" : path + ".";
  for (std::size_t j = 0; j < rows.count && rows.build; ++j) {
    View row = rows.build(j);
    render(row, scope, prefix + lazyRowStep(rows, row.node(), 0, j), out);
  }
  out += "</div>";
}

void Renderer::renderGrid(const Node& node, const Scope& scope, const std::string& path,
                          std::string& out) {
  const auto& data = std::get<GridData>(node.data);
  std::string gridId = controlId(scope, path);
  std::size_t limit = host_.rowLimit(gridId);
  std::string style;
  if (!data.columns.empty()) {
    const GridItem& column = data.columns.front();
    std::string maximum = std::isfinite(column.maximum) ? cssNumber(column.maximum) + "px" : "1fr";
    std::string repeat =
        column.kind == GridItem::Kind::adaptive ? "auto-fill" : std::to_string(data.columns.size());
    style += "grid-template-columns:repeat(" + repeat + ",minmax(" + cssNumber(column.minimum) +
             "px," + maximum + "));";
  }
  std::string gap = cssNumber(data.spacing.value_or(8));
  style += "gap:" + gap + "px;";
  pendingAttributes_ += " style=\"" + escapeHtml(style) + "\"";
  openTag(out, "div", "ui-grid");
  out += '>';
  std::size_t count = std::min(limit, node.children.size());
  for (std::size_t i = 0; i < count; ++i) {
    const View& item = node.children[i];
    std::string itemPath =
        path + "." + (item.node().identity ? "#" + *item.node().identity : std::to_string(i));
    out += "<div class=\"ui-grid-cell\">";
    render(item, scope, itemPath, out);
    out += "</div>";
  }
  if (count < node.children.size()) {
    host_.addHandler(gridId, ActionKind::more, [host = &host_, gridId](const std::string&) {
      host->raiseRowLimit(gridId);
      return true;
    });
    out += "<div class=\"ui-sentinel\"" + controlAttributes(gridId, ActionKind::more) +
           " aria-hidden=\"true\"></div>";
  }
  out += "</div>";
}

}  // namespace platform::ui
