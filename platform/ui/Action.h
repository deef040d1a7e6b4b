// A user action reported by the page: which control, what happened, and the new value. The
// host posts it to the main queue, where Window::handle() runs the control's handler.
//
// How the page finds controls in a frame (every control carries both attributes):
//   data-control="<id>"   the control id, unique within the frame and stable across frames
//   data-action="<kind>"  the kind of action the control reports:
//     "tap"      click on a <button>, or on an element with role="button" (Enter/Space too)
//     "text"     input event of <input type="search|text"> or <textarea>; value: its text
//     "toggle"   change of <input type="checkbox" role="switch">; value: "true" or "false"
//     "select"   change of <select>, or click on a menu item <button data-value="…">;
//                value: the chosen option's value (the element's value / data-value)
//     "dismiss"  Escape, or a click on a sheet's <dialog class="ui-sheet"> itself: the dialog
//                covers the window as the backdrop and holds the sheet in <div
//                class="ui-sheet-panel">
//     "pop"      click on a navigation page's back button; value: empty
//     "more"     a lazy list's sentinel (<div class="ui-sentinel">) came into view
//     "move"     a row of a list being edited was dropped on another (<li draggable="true"
//                data-move-control="<id>" data-row-index="<i>" data-row-key="<key>">); value:
//                "<from> <to> <key of the dragged row>", `to` counted before the move
// Menus are <details class="ui-menu"><summary>…</summary><div role="menu">…</div></details>:
// the client keeps each menu's `open` state across frames and closes it after an item is
// chosen. Frames carry style attributes for numeric geometry (sizes, padding, opacity), so the
// page's Content-Security-Policy must allow style-src 'unsafe-inline'; every value in them is
// a number written by the renderer, never outside text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

enum class ActionKind { tap, text, toggle, select, dismiss, pop, more, move };

struct Action {
  std::string controlId;
  ActionKind kind = ActionKind::tap;
  std::string value;
};

// The kind named by its page text ("tap", "text", …); none for any other text.
std::optional<ActionKind> parseActionKind(std::string_view name);
// The page text of a kind.
std::string_view nameOf(ActionKind kind);

}  // namespace platform::ui
