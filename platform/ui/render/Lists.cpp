/*
 * Draws lists and grids under a RowBudget whose limit the host keeps per control id. Each row or
 * cell takes one unit, and rows made on demand are built only after a unit is taken, so rows past
 * the limit are never built. Once the budget is exhausted the loops stop and a sentinel is drawn.
 * When the page triggers it, the sentinel raises the host's limit for that same id. Row paths use
 * "#identity" where one exists, else the child's index, so identified rows keep their controls
 * when they move.
 */
#include "platform/ui/render/Lists.h"

#include "platform/ui/render/CssNames.h"
#include "platform/ui/render/CssValues.h"
#include "platform/ui/render/EditableRows.h"
#include "platform/ui/render/RowBudget.h"

namespace platform::ui::render {
namespace {

// Anything that is not a section counts as a row, including a holder of rows made on demand.
bool isRow(const Node& node) { return node.kind != NodeKind::section; }

std::string childStep(const Node& child, std::size_t index) {
  // For example, identity "a" gives "#a", and no identity at index 4 gives "4".
  return child.identity ? "#" + *child.identity : std::to_string(index);
}

void renderListRow(RenderContext& context, const View& row, const Scope& scope,
                   const std::string& rowPath, HtmlWriter& html) {
  auto element = html.open("li");
  element.attribute("class", "ui-row");
  context.render(row, scope, rowPath, html);
}

void renderLazyListRows(RenderContext& context, const LazyRows& rows, std::size_t holderIndex,
                        const Scope& scope, const std::string& prefix, RowBudget& budget,
                        HtmlWriter& html) {
  // take() is checked before build(j), so a row over the budget is never built. Without a builder,
  // each slot still takes a unit and draws an empty View.
  for (std::size_t j = 0; j < rows.count && budget.take(); ++j) {
    View row = rows.build ? rows.build(j) : View();
    renderListRow(context, row, scope, prefix + lazyRowStep(rows, row.node(), holderIndex, j),
                  html);
  }
}

// The rows among `holder`'s children [from, to), rows made on demand included.
void renderListRows(RenderContext& context, const Node& holder, std::size_t from, std::size_t to,
                    const Scope& scope, const std::string& holderPath, RowBudget& budget,
                    HtmlWriter& html) {
  auto rows = html.open("ul");
  rows.attribute("role", "list").attribute("class", "ui-rows");
  const std::string prefix = holderPath.empty() ? "" : holderPath + ".";
  // Rows past the budget are neither drawn nor, when made on demand, made at all.
  for (std::size_t i = from; i < to && !budget.isExhausted; ++i) {
    const Node& item = holder.children[i].node();
    // The editable path is used only when the scope is editing and the holder has onDelete or
    // onMove. It gets the same budget and prefix.
    if (item.kind == NodeKind::rows && scope.isEditing && (item.onDelete || item.onMove)) {
      renderEditableRows(context, item, i, scope, prefix, budget, html);
    } else if (item.kind == NodeKind::rows) {
      renderLazyListRows(context, std::get<LazyRows>(item.data), i, scope, prefix, budget, html);
    } else if (budget.take()) {
      renderListRow(context, holder.children[i], scope, prefix + childStep(item, i), html);
    }
  }
}

// A section of a list with its header, rows and footer.
void renderListSection(RenderContext& context, const Node& section, const Scope& scope,
                       const std::string& path, RowBudget& budget, HtmlWriter& html) {
  const auto& data = std::get<SectionData>(section.data);
  // Sections are drawn here rather than through render, so their title, toolbar, sheets and alerts
  // are collected explicitly.
  context.collectChrome(section, scope, path);
  auto element = html.open("section");
  element.attribute("class", "ui-section");
  if (!data.header.empty()) {
    auto header = html.open("h2");
    header.attribute("class", "ui-section-header").attribute("dir", "auto");
    html.text(data.header);
  }
  renderListRows(context, section, 0, section.children.size(), scope, path, budget, html);
  // The footer is left out once the budget runs out, because rows above it are missing.
  if (!data.footer.empty() && !budget.isExhausted) {
    auto footer = html.open("p");
    footer.attribute("class", "ui-section-footer");
    html.text(data.footer);
  }
}

// The sentinel that asks for more rows of the list or grid `id` when it comes into view.
void renderMoreSentinel(RenderContext& context, const std::string& id, HtmlWriter& html) {
  // The handler holds the host pointer and the id by value. Raising the limit for this id lets the
  // next frame draw more of the same list.
  context.host().addHandler(id, ActionKind::more, [host = &context.host(), id](const std::string&) {
    host->raiseRowLimit(id);
    return true;
  });
  auto sentinel = html.open("div");
  sentinel.attribute("class", "ui-sentinel");
  addControl(sentinel, id, ActionKind::more);
  // The sentinel has no content, so it is hidden from assistive technology.
  sentinel.attribute("aria-hidden", "true");
}

void renderGridCell(RenderContext& context, const View& cell, const Scope& scope,
                    const std::string& cellPath, HtmlWriter& html) {
  auto element = html.open("div");
  element.attribute("class", "ui-grid-cell");
  context.render(cell, scope, cellPath, html);
}

}  // namespace

std::string lazyRowStep(const LazyRows& rows, const Node& row, std::size_t holderIndex,
                        std::size_t index) {
  // A holder-wide identity function wins, then the row's own identity, then the positions. Holder
  // child 2, row 5, with no identities, gives "2.5".
  if (rows.identity) return "#" + rows.identity(index);
  if (row.identity) return "#" + *row.identity;
  return std::to_string(holderIndex) + "." + std::to_string(index);
}

void renderList(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<ListData>(node.data);
  // The same id keys the row limit and the sentinel's handler, so raising it grows this list and
  // no other.
  std::string listId = context.controlId(scope, path);
  RowBudget budget{.limit = context.host().rowLimit(listId)};
  auto list = context.openElement(
      html, "div", {data.isForm ? "ui-list ui-form " : "ui-list ", listStyleClass(data.style)});
  const auto& items = node.children;
  std::size_t i = 0;
  while (i < items.size() && !budget.isExhausted) {
    if (!isRow(items[i].node())) {
      const Node& section = items[i].node();
      renderListSection(context, section, scope, path + "." + childStep(section, i), budget, html);
      ++i;
      continue;
    }
    // Rows outside any section share one unnamed section.
    std::size_t end = i;
    while (end < items.size() && isRow(items[end].node())) ++end;
    {
      auto section = html.open("section");
      section.attribute("class", "ui-section");
      // The indices are into this list's own children, so the rows' paths sit directly under the
      // list's path.
      renderListRows(context, node, i, end, scope, path, budget, html);
    }
    i = end;
  }
  // The sentinel is drawn only when the budget ran out; a list that fits draws none.
  if (budget.isExhausted) renderMoreSentinel(context, listId, html);
}

void renderGrid(RenderContext& context, const Node& node, const Scope& scope,
                const std::string& path, HtmlWriter& html) {
  const auto& data = std::get<GridData>(node.data);
  std::string gridId = context.controlId(scope, path);
  RowBudget budget{.limit = context.host().rowLimit(gridId)};
  // gridStyle supplies the element's own style; appearance style, if any, is written before it.
  auto grid = context.openElement(html, "div", {"ui-grid"}, gridStyle(data));
  for (std::size_t i = 0; i < node.children.size() && !budget.isExhausted; ++i) {
    const View& item = node.children[i];
    // A plain child is one cell and takes one unit.
    if (item.node().kind != NodeKind::rows) {
      if (budget.take()) {
        renderGridCell(context, item, scope, path + "." + childStep(item.node(), i), html);
      }
      continue;
    }
    // Cells made on demand: past the budget they are neither made nor drawn.
    const auto& cells = std::get<LazyRows>(item.node().data);
    // Cells are built only after take() succeeds and only when a builder exists.
    for (std::size_t j = 0; j < cells.count && cells.build && budget.take(); ++j) {
      View cell = cells.build(j);
      renderGridCell(context, cell, scope, path + "." + lazyRowStep(cells, cell.node(), i, j),
                     html);
    }
  }
  // This mirrors the list: a sentinel after the last drawn cell, under the grid's id.
  if (budget.isExhausted) renderMoreSentinel(context, gridId, html);
}

}  // namespace platform::ui::render
