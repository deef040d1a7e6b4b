// The one table of CSS names the renderer builds classes from: each value of the view
// vocabulary (a colour, a text style, an alignment…) has one name here, and the stylesheet
// (assets/ui.css) defines one class per name.
//
//   classes.add(" ui-fg-").add(cssName(color.name));        // "ui-fg-quaternary-system-fill"
//   classes.add(" ui-align-").add(cssName(Alignment::topLeading));  // "ui-align-top-leading"
#pragma once

#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layout.h"
#include "platform/ui/View.h"

namespace platform::ui::render {

// "ui-fg-<name>" for text and symbols, "ui-bg-<name>" for fills, "--ui-<name>" its variable.
std::string_view cssName(SystemColor color);
// "ui-font-<style>", "ui-design-<design>", "ui-weight-<weight>".
std::string_view cssName(TextStyle style);
std::string_view cssName(Design design);
std::string_view cssName(Weight weight);
// "ui-align-<alignment>", for stacks, frames and overlays.
std::string_view cssName(Alignment alignment);
// "ui-case-<case>", "ui-text-<alignment>", "ui-scale-<scale>", "ui-transition-<transition>".
std::string_view cssName(TextCase textCase);
std::string_view cssName(TextAlignment alignment);
std::string_view cssName(ImageScale scale);
std::string_view cssName(Transition transition);
// The list's class: "ui-list-inset-grouped"…
std::string_view listStyleClass(ListStyle style);
// The class a button's role adds, with its leading space (" ui-role-cancel"); "" for none.
std::string_view roleClass(ButtonRole role);

}  // namespace platform::ui::render
