/*
 * Renders the rows of a lazily built list as editable list items, each holding its content and
 * then Move Up, Move Down and Delete buttons whose tap handlers call the item's onMove and
 * onDelete with the row's index. renderEditableRows walks the rows while the budget lasts and
 * gives every row the same drop control id. After the loop it registers one move handler that
 * keeps the keys of the rows it drew, so a drop the page sends back is checked against this frame
 * before onMove runs. The buttons' labels name the row by its accessibility label, else by its
 * texts.
 */
#include "platform/ui/render/EditableRows.h"

#include <charconv>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/render/Lists.h"

namespace platform::ui::render {
namespace {

// Where one row sits among the rows being edited, and the control its drops go to.
struct EditableRow {
  // Zero-based position of the row; count is every row the item has, not only those drawn, so Move
  // Down is enabled up to the true last row.
  std::size_t index = 0;
  std::size_t count = 0;
  // The row's step from lazyRowStep, used both as its path suffix and as the key a drop must
  // match; moveId is the same for every row of the item.
  std::string key;
  std::string moveId;
};

// Walks the node depth first, appending each non-empty text with single spaces between them: texts
// "Milk" and "2 l" give "Milk 2 l".
void collectTexts(const Node& node, std::string& out) {
  if (node.kind == NodeKind::text && !node.text.empty()) {
    out += out.empty() ? "" : " ";
    out += node.text;
  }
  for (const View& child : node.children) collectTexts(child.node(), out);
}

// What the row's controls are named after: its accessibility label, else its texts.
std::string rowName(const Node& row, std::size_t index) {
  if (row.accessibilityLabel) return *row.accessibilityLabel;
  std::string name;
  collectTexts(row, name);
  // The fallback number is one-based, so row 0 is named "Row 1".
  return name.empty() ? "Row " + std::to_string(index + 1) : name;
}

// A parsed drop: from is the dragged row's index, to the destination offset and key the row key
// the page saw.
struct Move {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string key;
};

// The whole text must be decimal digits; empty text, trailing characters or a value past size_t's
// range give nullopt.
std::optional<std::size_t> parseIndex(std::string_view text) {
  std::size_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "<from> <to> <key>", as the page sends a dropped row.
std::optional<Move> parseMove(std::string_view value) {
  auto first = value.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = value.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto from = parseIndex(value.substr(0, first));
  auto to = parseIndex(value.substr(first + 1, second - first - 1));
  if (!from || !to) return std::nullopt;
  // The key is everything after the second space, spaces included: "0 3 #a b" gives from 0, to 3
  // and key "#a b".
  return Move{*from, *to, std::string(value.substr(second + 1))};
}

void renderRowEditButtons(RenderContext& context, const Node& item, const EditableRow& place,
                          const std::string& name, const Scope& scope, const std::string& rowPath,
                          HtmlWriter& html) {
  auto buttons = html.open("div");
  buttons.attribute("class", "ui-row-edit");
  struct Edit {
    std::string_view which, label, symbol;
    bool enabled;
    std::function<void()> run;
  };
  const std::size_t j = place.index;
  auto move = item.onMove;
  auto remove = item.onDelete;
  const bool active = !item.isDisabled;
  // Offsets count positions before the row is taken out, as the drop handler's no-change cases
  // show. Moving row 2 up passes 1; moving it down passes 4, which lands it after row 3. Each
  // button is enabled only while the item is enabled and the move stays inside the list.
  const Edit edits[] = {
      {"up", "Move Up ", "\xE2\x86\x91", active && move && j > 0, [move, j] { move({j}, j - 1); }},
      {"down", "Move Down ", "\xE2\x86\x93", active && move && j + 1 < place.count,
       [move, j] { move({j}, j + 2); }},
      {"delete", "Delete ", "Delete", active && bool(remove), [remove, j] { remove({j}); }},
  };
  for (const Edit& edit : edits) {
    // A missing callback hides its button, while a disabled one still draws its button, greyed and
    // with no handler.
    if (edit.which != "delete" ? !move : !remove) continue;
    std::string id = context.controlId(scope, rowPath + ".edit-" + std::string(edit.which));
    if (edit.enabled) {
      context.host().addHandler(id, ActionKind::tap, [run = edit.run](const std::string&) {
        run();
        return true;
      });
    }
    auto button = html.open("button");
    button.attribute("type", "button");
    button.attribute("class", {"ui-button ui-row-", edit.which,
                               edit.which == "delete" ? " ui-role-destructive" : ""});
    addControl(button, id, ActionKind::tap);
    // The labels end in a space so the row name follows: "Delete Milk".
    button.attribute("data-edit", edit.which).attribute("aria-label", {edit.label, name});
    if (!edit.enabled) button.flag("disabled");
    html.text(edit.symbol);
  }
}

void renderEditableRow(RenderContext& context, const View& row, const Node& item,
                       const EditableRow& place, const Scope& scope, const std::string& rowPath,
                       HtmlWriter& html) {
  auto element = html.open("li");
  element.attribute("class", "ui-row ui-row-editable");
  element.attribute("data-row-key", place.key).attribute("data-row-index", place.index);
  // This is the same condition under which renderEditableRows registers the move handler, so only
  // rows whose drops are handled can be dragged.
  if (item.onMove && !item.isDisabled) {
    element.attribute("data-move-control", place.moveId).attribute("draggable", "true");
  }
  {
    // Closed at the end of the block, so the edit buttons become siblings of the content rather
    // than children.
    auto content = html.open("div");
    content.attribute("class", "ui-row-content");
    context.render(row, scope, rowPath, html);
  }
  renderRowEditButtons(context, item, place, rowName(row.node(), place.index), scope, rowPath,
                       html);
}

// Applies a dropped row; `keys` are the rows this frame shows, which the drop is checked against.
void addMoveHandler(RenderContext& context, const Node& item, const std::string& moveId,
                    std::vector<std::string> keys) {
  // The destination is checked against the full row count, while from must index a row this frame
  // drew.
  const std::size_t count = std::get<LazyRows>(item.data).count;
  context.host().addHandler(
      moveId, ActionKind::move,
      [move = item.onMove, keys = std::move(keys), count](const std::string& value) {
        auto parsed = parseMove(value);
        // A drop from an older frame, or onto no row, changes nothing.
        if (!parsed || parsed->from >= keys.size() || parsed->to > count ||
            keys[parsed->from] != parsed->key) {
          return false;
        }
        // A row dropped onto its own slot or just after it keeps the order, so onMove is skipped
        // but the drop still counts as handled.
        if (parsed->to == parsed->from || parsed->to == parsed->from + 1) return true;
        move({parsed->from}, parsed->to);
        return true;
      });
}

}  // namespace

void renderEditableRows(RenderContext& context, const Node& item, std::size_t holderIndex,
                        const Scope& scope, const std::string& prefix, RowBudget& budget,
                        HtmlWriter& html) {
  const auto& rows = std::get<LazyRows>(item.data);
  // With an identity, the move control's id follows the item rather than its index among the
  // holder's children.
  std::string rowsStep = item.identity ? "#" + *item.identity : std::to_string(holderIndex);
  EditableRow place;
  place.count = rows.count;
  place.moveId = context.controlId(scope, prefix + rowsStep + ".move");
  std::vector<std::string> keys;
  // budget.take() is asked only while rows remain. Rows past the budget are neither drawn nor
  // keyed, so the move handler rejects their indices.
  for (std::size_t j = 0; j < rows.count && budget.take(); ++j) {
    // An item with no build function draws empty rows.
    View row = rows.build ? rows.build(j) : View();
    place.index = j;
    place.key = lazyRowStep(rows, row.node(), holderIndex, j);
    keys.push_back(place.key);
    renderEditableRow(context, row, item, place, scope, prefix + place.key, html);
  }
  if (item.onMove && !item.isDisabled) addMoveHandler(context, item, place.moveId, std::move(keys));
}

}  // namespace platform::ui::render
