/*
 * Converts between action kinds and their text names through one shared table, so parsing and
 * naming use the same pairs.
 */
#include "platform/ui/Action.h"

#include <array>
#include <utility>

namespace platform::ui {
namespace {

// Each of the eight kinds appears once here; both lookups scan the table linearly.
constexpr std::array<std::pair<ActionKind, std::string_view>, 8> kNames{{
    {ActionKind::tap, "tap"},
    {ActionKind::text, "text"},
    {ActionKind::toggle, "toggle"},
    {ActionKind::select, "select"},
    {ActionKind::dismiss, "dismiss"},
    {ActionKind::pop, "pop"},
    {ActionKind::more, "more"},
    {ActionKind::move, "move"},
}};

}  // namespace

std::optional<ActionKind> parseActionKind(std::string_view name) {
  for (const auto& [kind, text] : kNames) {
    // An exact, case-sensitive match: "Tap" gives nothing.
    if (text == name) return kind;
  }
  return std::nullopt;
}

std::string_view nameOf(ActionKind kind) {
  for (const auto& [candidate, text] : kNames) {
    if (candidate == kind) return text;
  }
  // Reached only for a kind missing from the table.
  return "tap";
}

}  // namespace platform::ui
